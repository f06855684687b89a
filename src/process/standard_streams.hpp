#pragma once

namespace obc {

// Where the program's standard streams lead, for the failure report: whether each is the
// terminal the program runs on, and the descriptors to write to.
struct StandardStreams {
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    bool errorIsTerminal = false;
    int outputFd = 1;
    int errorFd = 2;

    // The streams of this process.
    static StandardStreams detect();
};

}  // namespace obc
