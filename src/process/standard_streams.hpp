#pragma once

namespace obc {

// Where the program's standard streams lead, for the failure report: whether each is the
// terminal the program runs on, and the descriptors to write to.
struct StandardStreams {
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    bool errorIsTerminal = false;
    // Standard output is a file or a pipe beside a console of its own (the window): the
    // report shown on the console goes there too.
    bool outputCopiesReport = false;
    int outputFd = 1;
    int errorFd = 2;
    // The terminal itself, whatever the streams lead to, for what must stand on it after the end;
    // -1 when there is none to write to.
    int terminalFd = -1;

    // The streams of this process; the terminal is left to the caller to open.
    static StandardStreams detect();
    // The streams of this process when the console is a window: it shows the report and takes
    // the keys, and a standard output that is a file or a pipe receives the report's bytes.
    static StandardStreams besideWindow();
};

}  // namespace obc
