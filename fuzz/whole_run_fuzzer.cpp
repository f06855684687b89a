// A whole run of the program on the scripted device, with the keys taken from the input.
//
// Input: pairs of bytes, a gap since the previous key (in steps of 20 ms, up to about 5 s) and a
// key: 0 to 15 the keys that act (Enter, Esc, Ctrl-C, Ctrl-Break, Backspace, the cursor and
// editing keys, a key going down alone, Alt-Up, Tab), 16 to 31 a typed glyph of code 1 to 16 (the
// smiley to the right-pointing triangle), 32 and up the typed character of that code.
//
// Runs in a scratch directory of its own, which is emptied after every run. Slashes and
// backslashes are typed as underscores, so that no initials name a file outside it.
//
// Checks, beyond the sanitizers: the run ends by returning or by the break, never by another
// exception, and the display is given back whenever the run ended.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "run/run_driver.hpp"
#include "support/scripted_device.hpp"

namespace {

namespace fs = std::filesystem;
using obc::KeyResult;

constexpr obc::Time kGapStep{20'000};

const std::array<KeyResult, 16> kActingKeys = {
    obc::key::kEnter,     obc::key::kEsc,  obc::key::kCtrlC,      obc::key::kCtrlBreak,
    obc::key::kBackspace, obc::key::kUp,   obc::key::kDown,       obc::key::kLeft,
    obc::key::kRight,     obc::key::kHome, obc::key::kEnd,        obc::key::kInsert,
    obc::key::kDelete,    KeyResult{},     obc::extendedKey(152), obc::ordinaryKey('\t'),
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
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(scratch(), ignored);
}

void emptyScratch() {
    for (const auto& entry : fs::directory_iterator(scratch())) {
        fs::remove_all(entry.path());
    }
}

void script(obc::test::ScriptedDevice& device, const std::uint8_t* data, std::size_t size) {
    obc::Time at{0};
    for (std::size_t i = 0; i + 2 <= size; i += 2) {
        at += data[i] * kGapStep;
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

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    std::string pattern = (fs::temp_directory_path() / "obc-whole-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || nullFd() < 0) {
        std::abort();
    }
    scratch() = pattern;
    fs::current_path(scratch());
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    obc::test::ScriptedDevice device;
    script(device, data, size);
    obc::Console console(device);
    obc::StandardStreams streams;
    streams.outputFd = nullFd();
    streams.errorFd = nullFd();
    bool ended = true;
    try {
        (void)obc::runApplication(console, streams);
    } catch (const obc::ProgramEnd&) {
        // the break of an answer
    } catch (const obc::test::ScriptExhausted&) {
        ended = false;  // the run waits for keys the input does not hold
    }
    if (ended && device.inColourMode()) {
        std::abort();  // the run ended with the display still taken
    }
    emptyScratch();
    return 0;
}
