#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/device.hpp"
#include "console/screen.hpp"

namespace obc {

// The editing state of one answer being typed, and the echo of it on the screen. The answer lies in
// consecutive cells from where it started, wrapping past column 80; when its end would leave the
// scrolling window (rows 1 to 29), the window scrolls up and the answer moves up with it.
class LineEditor {
public:
    enum class Outcome {
        editing,  // the key was taken (or ignored); go on reading
        refused,  // the key was refused: beep
        entered,  // Enter: the answer is complete
        broken,   // Ctrl-C or Ctrl-Break
    };

    LineEditor(Screen& screen, std::size_t maxLength);

    Outcome feed(const KeyEvent& event);

    const std::string& text() const { return text_; }
    bool insertMode() const { return insert_; }
    // Where the answer stands: its first cell's offset, and where the next character goes.
    int startOffset() const { return start_; }
    std::size_t position() const { return pos_; }

    // Puts the screen's cursor where the next character goes.
    void placeCursor();
    // Puts the screen's cursor right behind the last character of the answer.
    void placeCursorAtEnd();
    // The row of the cell behind the answer, where the cursor stands at its end: column 1 of the
    // next row after an answer that fills column 80. Enter goes on below it.
    int rowBehind() const;
    // The rows from the answer's first character to the cell behind it.
    RowSpan rows() const { return {Screen::rowAt(start_), rowBehind()}; }

private:
    Outcome type(char glyph);
    void backspace();
    void erase();
    void eraseAll();
    void onExtendedKey(unsigned char scanCode);
    bool canGrow() const;

    // Draws the answer from index `from` on and blanks the cells that a shorter answer freed.
    void redrawFrom(std::size_t from, std::size_t oldLength);
    // Scrolls the window until the cell behind the answer is inside it.
    void keepInWindow();
    Cell& cellAt(int offset) { return screen_.cells[static_cast<std::size_t>(offset)]; }

    Screen& screen_;
    std::size_t maxLength_;  // the longest answer accepted
    std::string text_;       // the answer so far, code page 437 bytes, exactly as typed
    std::size_t pos_ = 0;    // where the next character goes, 0 to text_.size()
    bool insert_ = false;    // insert mode, else overwrite; every answer starts in overwrite
    int start_;              // cell index of the first character (row-major, from 0)
    int limit_;              // cell index that the cell behind the answer must stay below
    std::uint8_t colour_;    // attribute of the echo
};

}  // namespace obc
