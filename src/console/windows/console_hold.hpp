#pragma once

#include <windows.h>

#include <optional>

#include "console/keys.hpp"

namespace obc {

// What the program takes of the console and gives back at every end: the input mode, the
// screen buffer that was active, and its window. The picture lives in a screen buffer of its
// own, so the buffer found at start keeps its content, size and colours; giving back makes it
// active again and puts its window back where it was.
//
// The console's control handler lives here too: while the picture is shown, Ctrl-Break is the
// Ctrl-Break key of the program, and a Ctrl-C event the Ctrl-C key (with processed input off a
// typed Ctrl-C is a key record; wine's console on a terminal gives it as the event alone).
// Closing the window, logging off and shutting down give the console back before the process
// ends.
class ConsoleHold {
public:
    // Takes note of the console's state; `input` and `original` are the console's input and
    // its active screen buffer. `breakEvent` is set when a key comes through the handler.
    ConsoleHold(HANDLE input, HANDLE original, HANDLE breakEvent);
    ~ConsoleHold();
    ConsoleHold(const ConsoleHold&) = delete;
    ConsoleHold& operator=(const ConsoleHold&) = delete;

    // Makes `picture` the active buffer, with the input mode of the program: no line editing,
    // no echo, Ctrl-C a key, no mouse selection.
    void take(HANDLE picture);
    // Gives the console back as it was found. Harmless when it is not taken.
    void giveBack();

    // The oldest key that came through the control handler (Ctrl-C, Ctrl-Break), if any.
    static std::optional<KeyResult> takeControlKey();

    // Gives the console back from wherever the process ends (a crash): safe to call from any
    // thread, and more than once.
    static void emergencyGiveBack() noexcept;
};

}  // namespace obc
