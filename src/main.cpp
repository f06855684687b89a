#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "console/terminal/terminal_device.hpp"
#include "process/standard_streams.hpp"
#include "run/command_line.hpp"
#include "run/run_driver.hpp"

namespace {

int print(std::FILE* stream, std::string_view text, int status) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return std::fflush(stream) == 0 ? status : 1;
}

// One run on the controlling terminal. The terminal is given back when the device goes, so a
// failure is reported only after that, on a normal screen.
int runOnTerminal() {
    // A standard output that nobody reads any more must give a write error, reported like any
    // other, not end the program by a signal with the terminal still in colour mode.
    std::signal(SIGPIPE, SIG_IGN);
    // Likewise a file-size limit: the application file's write fails with EFBIG, a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const obc::StandardStreams streams = obc::StandardStreams::detect();
    std::string failure;
    int status = 1;
    try {
        const std::unique_ptr<obc::TerminalDevice> device = obc::TerminalDevice::open();
        obc::Console console(*device);
        status = obc::runApplication(console, streams);
    } catch (const obc::ProgramEnd& end) {
        status = end.status;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unexpected failure";
    }
    if (!failure.empty()) {
        // The device's own messages already name the program.
        const std::string_view prefix = "obc-appgen: ";
        const bool named = std::string_view(failure).starts_with(prefix);
        return print(stderr, (named ? "" : std::string(prefix)) + failure + "\n", 1);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using obc::CommandAction;
    const auto arguments = std::span<const char* const>(argv, static_cast<std::size_t>(argc));
    switch (obc::parseCommandLine(arguments)) {
        case CommandAction::help:
            return print(stdout, obc::kHelpText, 0);
        case CommandAction::version:
            return print(stdout, "obc-appgen " OBC_VERSION "\n", 0);
        case CommandAction::usageError:
            return print(stderr, obc::kUsageLine, 2);
        case CommandAction::run:
            break;
    }
    return runOnTerminal();
}
