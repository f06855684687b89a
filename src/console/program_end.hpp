#pragma once

namespace obc {

// Thrown to end the program from deep inside a screen or the console (Ctrl-C in an answer, a
// failure of the application file). main() catches it and returns the status, so every restore
// step of the objects on the way out still runs; nothing calls exit() directly.
struct ProgramEnd {
    int status = 0;
};

}  // namespace obc
