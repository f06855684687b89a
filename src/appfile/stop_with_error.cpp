#include "appfile/stop_with_error.hpp"

#include <cerrno>
#include <optional>
#include <string_view>

#include "appfile/report_line.hpp"
#include "process/write_all.hpp"

namespace obc {
namespace {

constexpr int kFailureStatus = 255;
// The short pause before the key is awaited, so that a key already on its way does not end the
// prompt unseen. Console pauses are whole seconds; a key going down ends it early, and is thrown
// away with the others.
constexpr int kPromptPauseSeconds = 1;

// Writes the report lines through the console or to standard output (or both, beside a
// window); false when standard output did not take them.
bool showReport(const ReportLine& line, Console& console, const StandardStreams& streams) {
    if (streams.outputIsTerminal) {
        console.writeLine("");
        console.writeLine(line.body());
        return !streams.outputCopiesReport || writeAll(streams.outputFd, line.bytes());
    }
    return writeAll(streams.outputFd, line.bytes());
}

void awaitReturnKey(Console& console) {
    console.writeLine("");
    console.writeText(Console::kReturnPrompt);
    console.pause(kPromptPauseSeconds);
    console.discardKeys();
    console.awaitKeyPress();
    console.discardKeys();
    console.writeLine("");
}

}  // namespace

void stopWithError(const Failure& failure, Console& console, const StandardStreams& streams,
                   const std::optional<Failure>& secondFailure) {
    const ReportLine first(failure);
    bool reported = showReport(first, console, streams);
    std::optional<ReportLine> second;
    if (secondFailure) {
        second.emplace(*secondFailure);
        reported = showReport(*second, console, streams) && reported;
    }
    if (streams.inputIsTerminal && streams.outputIsTerminal) {
        awaitReturnKey(console);
    }
    console.enterTextMode();
    // The terminal given back no longer shows the colour screen: the report is said once more on
    // it, so that it stands after the end whatever the streams lead to. Standard error takes it
    // too when standard output refused it, unless it is that terminal.
    const bool toError = !reported && !(streams.errorIsTerminal && streams.terminalFd >= 0);
    for (int fd : {streams.terminalFd, toError ? streams.errorFd : -1}) {
        if (fd >= 0) {
            writeAll(fd, first.bytes());
            if (second) {
                writeAll(fd, second->bytes());
            }
        }
    }
    console.endProgram(kFailureStatus);
}

}  // namespace obc
