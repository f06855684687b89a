#include "process/standard_streams.hpp"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace obc {
namespace {

// A stream is the terminal the program runs on when it is the controlling terminal of this
// process. Comparing device numbers with /dev/tty cannot tell: /dev/tty has a device number of
// its own, whichever terminal it leads to. tcgetsid succeeds only on the controlling terminal,
// and fails where there is none.
bool isTheTerminal(int fd) {
    return ::isatty(fd) == 1 && ::tcgetsid(fd) != -1;
}

bool isFileOrPipe(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 &&
           (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

}  // namespace

StandardStreams StandardStreams::detect() {
    StandardStreams streams;
    streams.inputIsTerminal = isTheTerminal(STDIN_FILENO);
    streams.outputIsTerminal = isTheTerminal(STDOUT_FILENO);
    streams.errorIsTerminal = isTheTerminal(STDERR_FILENO);
    streams.outputFd = STDOUT_FILENO;
    streams.errorFd = STDERR_FILENO;
    return streams;
}

StandardStreams StandardStreams::besideWindow() {
    StandardStreams streams = detect();
    streams.inputIsTerminal = true;
    streams.outputIsTerminal = true;
    streams.outputCopiesReport = isFileOrPipe(STDOUT_FILENO);
    return streams;
}

}  // namespace obc
