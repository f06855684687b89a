#include <fcntl.h>
#include <unistd.h>

#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <string>

#include "console/console.hpp"
#include "console/terminal/terminal_device.hpp"
#include "process/display_names.hpp"
#include "process/native_process.hpp"
#include "process/standard_streams.hpp"
#include "run/command_line.hpp"
#include "run/door_run.hpp"
#include "run/key_viewer.hpp"
#include "run/run_driver.hpp"
#include "run/window_launch.hpp"

namespace {

#ifdef OBC_HAS_WINDOW
constexpr bool kWindowBuilt = true;
#else
constexpr bool kWindowBuilt = false;
#endif

// The controlling terminal opened for writing, whatever the standard streams lead to; -1 when
// there is none, and the device then says why.
struct TerminalWriter {
    int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    TerminalWriter() = default;
    ~TerminalWriter() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;
};

// One run on the controlling terminal. The terminal is given back when the device goes, so a
// failure is reported only after that, on a normal screen.
int runOnTerminal(bool plain, bool keys) {
    obc::StandardStreams streams = obc::StandardStreams::detect();
    // Where a failure report is left standing once the terminal is given back.
    const TerminalWriter terminal;
    streams.terminalFd = terminal.fd;
    std::string failure;
    try {
        const std::unique_ptr<obc::TerminalDevice> device = obc::TerminalDevice::open(plain);
        obc::Console console(*device);
        return keys ? obc::showKeys(console) : obc::runApplication(console, streams);
    } catch (const std::exception& e) {
        failure = e.what();
        if (kWindowBuilt && terminal.fd < 0) {
            failure = obc::noDisplayMessage(true);  // nor a display to open the window on
        }
    } catch (...) {
        failure = "unexpected failure";
    }
    return obc::endWithMessage(failure);
}

// The window is a program of its own, so that this one never loads a graphics library.
int runInWindow(std::span<const char* const> arguments) {
#ifdef OBC_HAS_WINDOW
    const std::string failure = obc::startWindow(arguments, OBC_WINDOW_INSTALLED_PATH);
    return obc::endWithMessage(failure);
#else
    (void)arguments;
    return obc::endWithMessage("--window is not in this build (it was built without SDL2)");
#endif
}

}  // namespace

// What std::terminate ends with (after the terminal hold's own handler has given the terminal
// back), in place of the C++ runtime's own handler, which names the exception with its demangler
// (some 37 kB of the program): the same report, with the type's mangled name.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    static bool terminating = false;
    if (terminating) {
        std::fputs("terminate called recursively\n", stderr);
        std::abort();
    }
    terminating = true;
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        std::fputs("terminate called without an active exception\n", stderr);
        std::abort();
    }
    std::fprintf(stderr, "terminate called after throwing an instance of '%s'\n", type->name());
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "  what():  %s\n", e.what());
    } catch (...) {
        // of another type: its name above is all there is to report
    }
    std::abort();
}
}  // namespace __gnu_cxx

int main(int argc, char** argv) {
    const auto arguments = std::span<const char* const>(argv, static_cast<std::size_t>(argc));
    const obc::CommandLine line = obc::parseCommandLine(arguments);
    if (const auto status = obc::answerWithoutRunning(line)) {
        return *status;
    }
    if (!line.door && !line.plain && !line.keys &&
        (line.window || (kWindowBuilt && obc::windowByDefault()))) {
        return runInWindow(arguments);
    }
    obc::prepareNativeProcess();
    return line.door ? obc::runDoor(line) : runOnTerminal(line.plain, line.keys);
}
