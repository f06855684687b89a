#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/palette.hpp"

namespace obc {

// One character cell: a code page 437 byte and the colour attribute it is drawn in.
struct Cell {
    std::uint8_t glyph = ' ';
    std::uint8_t attribute = 0;

    // A blank shows only the background, so its attribute does not matter.
    bool isBlank() const { return glyph == ' ' || glyph == 0 || glyph == 255; }
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Rows first to last of the picture, both included.
struct RowSpan {
    int first = 1;
    int last = 1;

    constexpr int size() const { return last - first + 1; }
    constexpr bool holds(int row) const { return row >= first && row <= last; }
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// Everything the applicant sees: 80 by 30 cells, the cursor, the current colour and the palette.
// Rows and columns count from 1, as everywhere in the program.
struct Screen {
    static constexpr int kRows = 30;
    static constexpr int kColumns = 80;
    static constexpr int kWindowRows = 29;  // rows 1 to 29 scroll; row 30 never does

    std::array<Cell, kRows * kColumns> cells{};
    int cursorRow = 1;
    int cursorColumn = 1;
    int colour = 15;
    Palette palette = kVgaPalette;
    // The rows of what the screen shows or asks now (the answer being typed with its label, the
    // selector with its frame and key help, a report with its prompt). A display that shows
    // fewer rows than the picture keeps them in view; one that shows all rows ignores them.
    RowSpan focus;
    // The answer readLine reads, for a display that tells the run as lines instead of showing the
    // picture: which answer it is (counted from 1 over the program's life), whether it is still
    // being read (also after Ctrl-C), the cell offset of its first character, its length and
    // where the next character goes.
    struct Typing {
        unsigned answer = 0;
        bool open = false;
        int start = 0;
        int length = 0;
        int position = 0;
    };
    Typing typing;
    // How often the cells were blanked and the window scrolled, over the program's life, so that
    // a display that keeps its own copy of the picture can follow.
    unsigned clears = 0;
    unsigned scrolls = 0;

    Cell& at(int row, int column) { return cells[index(row, column)]; }
    const Cell& at(int row, int column) const { return cells[index(row, column)]; }

    // The glyphs of one row as bytes, for tests and diagnostics.
    std::string rowText(int row) const;
    // Puts every cell to blank on black.
    void blank();
    // Puts everything back as colour mode starts it, in place: a Screen is too large for a
    // temporary on a small stack (the DOS program's is 6 kB).
    void reset();
    // Moves rows 2 to 29 up one row and blanks row 29; row 30 stays. The focus moves with them.
    void scrollWindow();

    static constexpr bool validRow(int row) { return row >= 1 && row <= kRows; }
    static constexpr bool validColumn(int column) { return column >= 1 && column <= kColumns; }

    // Cells counted row by row, row 1 column 1 being 0: where a cell stands in `cells`, and back.
    static constexpr int offsetOf(int row, int column) { return (row - 1) * kColumns + column - 1; }
    static constexpr int rowAt(int offset) { return offset / kColumns + 1; }
    static constexpr int columnAt(int offset) { return offset % kColumns + 1; }

private:
    static std::size_t index(int row, int column);
};

}  // namespace obc
