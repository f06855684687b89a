#pragma once

namespace obc {

// Thrown to end the program from deep inside a screen or the console (Ctrl-C in an answer, a
// failure of the application file). The run driver catches it and returns its status to main(),
// so every restore step of the objects on the way out still runs; nothing calls exit() directly.
struct ProgramEnd {
    int status = 0;
};

}  // namespace obc
