#pragma once

namespace obc {

// How the program ends from deep inside a screen or the console (Ctrl-C in an answer, a failure
// of the application file): through Device::endProgram. The unwinding devices (the terminal, the
// window, the door's limits, the tests' scripted device) throw ProgramEnd, and the run driver
// catches it and returns its status, so every restore step of the objects on the way out still
// runs and nothing calls exit() directly. The page and the DOS program are built without
// exceptions and end otherwise: the web device hands the status to the page and its instance
// stops for good, the DOS device gives the machine back and ends the process (CODE-MAP.md, "How
// a run ends").
struct ProgramEnd {
    int status = 0;
};

// Runs `body` and gives the status it returned, or that of a ProgramEnd thrown inside it.
template <typename Body>
int statusOfRun(Body body) {
#if defined(__cpp_exceptions)
    try {
        return body();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
#else
    return body();
#endif
}

}  // namespace obc
