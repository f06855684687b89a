#pragma once

#include <optional>

#include "console/keys.hpp"
#include "console/screen.hpp"
#include "console/ticks.hpp"

namespace obc {

// One thing that happened at the keyboard. `key` is the key result; it is empty for a key going
// down that gives no character (Shift or Ctrl alone), which only ends a pause.
struct KeyEvent {
    KeyResult key;
    Time at{};  // when its input arrived, on the device's clock
    // The key is a character typed or pasted as text: its code page 437 byte is a glyph to store,
    // also where a control key gives the same code (the section sign is 21 as Ctrl-U is, the
    // smiley 1 as Ctrl-A). Line ends in text are the Enter key, never text.
    bool text = false;
};

// How the cursor is shown: hidden outside readLine, and there its shape tells the editing mode.
enum class CursorShape { hidden, overwrite, insert };

// The seam below the console: what shows a Screen, beeps, delivers keys and tells the time.
// The terminal, the VGA window, the web page and the DOS machine each have a device of their
// own; the tests use a scripted one.
class Device {
public:
    virtual ~Device() = default;

    // Takes the display for the 80 by 30 colour picture.
    virtual void enterColourMode() = 0;
    // Gives the display back as it was before colour mode. Harmless when not in colour mode.
    virtual void enterTextMode() = 0;

    // Shows the picture; called whenever the program is about to wait.
    virtual void present(const Screen& screen, CursorShape cursor) = 0;
    // Shows the picture after a write of palette entry `attribute`, as a frame of its own, and
    // returns when the display is ready for the next one.
    virtual void presentPalette(const Screen& screen, int attribute) = 0;

    virtual void beep() = 0;
    virtual Time now() = 0;

    // The oldest key event not yet delivered. Waits for one until `deadline` at most (forever
    // without one); nothing when none came by then.
    virtual std::optional<KeyEvent> nextEvent(std::optional<Time> deadline) = 0;
    // The oldest key event, for a polling loop. May wait a while for input when none is there,
    // so that the loop does not spin; input arriving meanwhile ends the wait at once.
    virtual std::optional<KeyEvent> pollEvent() = 0;

    // Ends the program with an exit status, from wherever it is: unwinding, or otherwise where the
    // build has no exceptions (console/program_end.hpp; CODE-MAP.md, "How a run ends"). The
    // console is in text mode already.
    [[noreturn]] virtual void endProgram(int status) = 0;
};

}  // namespace obc
