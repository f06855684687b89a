#pragma once

#include <string>

#include "console/device.hpp"
#include "console/screen.hpp"

namespace obc {

// How the terminal shows colour: 24-bit colour, or the Linux console's 16 programmable colours.
enum class ColourModel { trueColour, linuxConsole };

// Where the 80 by 30 picture stands on the terminal: the terminal's size and the picture's offset
// (0-based), centred with the offsets rounded down.
struct Placement {
    int terminalRows = Screen::kRows;
    int terminalColumns = Screen::kColumns;
    int rowOffset = 0;
    int columnOffset = 0;

    bool fits() const {
        return terminalRows >= Screen::kRows && terminalColumns >= Screen::kColumns;
    }
    static Placement centred(int rows, int columns);
};

// Turns pictures into terminal output. It keeps what the terminal shows and sends only the cells
// that differ (a blank cell's colour does not matter), with as few cursor moves and colour changes
// as it can.
class Renderer {
public:
    explicit Renderer(ColourModel model) : model_(model) {}

    // Forgets what the terminal shows (after entering colour mode, a resize or a resume): the next
    // render paints the whole terminal black and sends the picture whole.
    void invalidate(const Placement& placement);
    // Appends the bytes that bring the terminal from what it shows to `screen`.
    void render(const Screen& screen, CursorShape cursor, std::string& out);
    // Appends a short notice, in the middle of a terminal too small for the picture, saying what
    // size is needed and what it is now.
    void renderTooSmall(std::string& out);

private:
    ColourModel model_;
    Placement placement_;
    // The implementation's state goes here.
};

}  // namespace obc
