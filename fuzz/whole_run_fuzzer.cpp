// A whole run of the program on the scripted device, with the keys taken from the input.
//
// Input: pairs of bytes, a gap since the previous key (0 to 223 ms, or from 224 on, 200 ms to 6.4 s
// in steps of 200 ms, enough to outlast a pause) and a key: 0 to 15 the keys that act (Enter, Esc,
// Ctrl-C, Ctrl-Break, Backspace, the cursor and editing keys, a key going down alone, Alt-Up, Tab),
// 16 to 31 a typed glyph of code 1 to 16 (the smiley to the right-pointing triangle), 32 and up the
// typed character of that code.
//
// Each run happens in a scratch directory of its own, which is emptied after it. Slashes and
// backslashes are typed as underscores, so that no initials name a file outside it.
//
// Checks, beyond the sanitizers: the run ends by returning or by the break, never by another
// exception, and the display is given back whenever the run ended. Every picture is also told as
// the plain mode tells it, which may send no control byte but CR, LF, BS and BEL.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "console/terminal/output/plain_teller.hpp"
#include "run/run_driver.hpp"
#include "support/scripted_device.hpp"

namespace {

namespace fs = std::filesystem;
using obc::KeyResult;

constexpr obc::Time kMillisecond{1'000};
constexpr std::uint8_t kFirstLongGap = 224;
constexpr obc::Time kLongGapStep{200'000};

obc::Time gap(std::uint8_t code) {
    return code < kFirstLongGap ? code * kMillisecond : (code - kFirstLongGap + 1) * kLongGapStep;
}

const std::array<KeyResult, 16> kActingKeys = {
    obc::key::kEnter,     obc::key::kEsc,  obc::key::kCtrlC,      obc::key::kCtrlBreak,
    obc::key::kBackspace, obc::key::kUp,   obc::key::kDown,       obc::key::kLeft,
    obc::key::kRight,     obc::key::kHome, obc::key::kEnd,        obc::key::kInsert,
    obc::key::kDelete,    KeyResult{},     obc::extendedKey(152), obc::ordinaryKey('\t'),
};

// The scripted device without its records of every picture, which only cost time here; each
// picture is told as the plain mode tells it instead.
class UnrecordedDevice final : public obc::test::ScriptedDevice {
public:
    void present(const obc::Screen& screen, obc::CursorShape cursor) override {
        ScriptedDevice::present(screen, cursor);
        clearRecords();
        tell(screen, cursor);
    }
    void presentPalette(const obc::Screen& screen, int attribute) override {
        ScriptedDevice::presentPalette(screen, attribute);
        clearRecords();
        tell(screen, obc::CursorShape::hidden);
    }

private:
    void tell(const obc::Screen& screen, obc::CursorShape cursor) {
        told_.clear();
        teller_.tell(screen, cursor, told_);
        for (const char byte : told_) {
            const auto code = static_cast<unsigned char>(byte);
            if (code < 32 && code != '\r' && code != '\n' && code != '\b' && code != '\a') {
                std::abort();  // a control byte the plain mode may not send
            }
        }
    }

    obc::PlainTeller teller_{obc::CharacterSet::utf8};
    std::string told_;
};

fs::path& scratch() {
    static fs::path path;
    return path;
}

int nullFd() {
    static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
}

void removeScratch() {
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
}

void emptyScratch() {
    for (const auto& entry : fs::directory_iterator(scratch())) {
        fs::remove_all(entry.path());
    }
}

void script(UnrecordedDevice& device, const std::uint8_t* data, std::size_t size) {
    obc::Time at{0};
    for (std::size_t i = 0; i + 2 <= size; i += 2) {
        at += gap(data[i]);
        const std::uint8_t code = data[i + 1];
        if (code < kActingKeys.size()) {
            device.key(kActingKeys[code], at);
        } else if (code < 32) {
            device.text(std::string(1, static_cast<char>(code - 15)), at);
        } else {
            const char c = code == '/' || code == '\\' ? '_' : static_cast<char>(code);
            device.text(std::string(1, c), at);
        }
    }
}

}  // namespace

// Makes the scratch directory, and points the fuzzer's findings at the directory it was started
// in (unless told otherwise), since each run happens inside the scratch directory.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::string pattern = (fs::temp_directory_path() / "obc-whole-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || nullFd() < 0) {
        std::abort();
    }
    scratch() = pattern;
    std::atexit(removeScratch);

    static std::vector<char*> arguments(*argv, *argv + *argc);
    static std::string prefix = "-artifact_prefix=" + fs::current_path().string() + "/";
    const bool given = std::any_of(arguments.begin(), arguments.end(), [](const char* a) {
        return std::string_view(a).starts_with("-artifact_prefix=");
    });
    if (!given) {
        arguments.insert(arguments.begin() + 1, prefix.data());
        arguments.push_back(nullptr);
        *argc = static_cast<int>(arguments.size() - 1);
        *argv = arguments.data();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UnrecordedDevice device;
    script(device, data, size);
    obc::Console console(device);
    obc::StandardStreams streams;
    streams.outputFd = nullFd();
    streams.errorFd = nullFd();
    const fs::path home = fs::current_path();
    fs::current_path(scratch());
    bool ended = true;
    try {
        (void)obc::runApplication(console, streams);
    } catch (const obc::ProgramEnd&) {
        // the break of an answer
    } catch (const obc::test::ScriptExhausted&) {
        ended = false;  // the run waits for keys the input does not hold
    }
    fs::current_path(home);
    if (ended && device.inColourMode()) {
        std::abort();  // the run ended with the display still taken
    }
    emptyScratch();
    return 0;
}
