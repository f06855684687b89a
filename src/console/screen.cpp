#include "console/screen.hpp"

#include <algorithm>
#include <cassert>

namespace obc {

std::size_t Screen::index(int row, int column) {
    assert(validRow(row) && validColumn(column));
    row = std::clamp(row, 1, kRows);
    column = std::clamp(column, 1, kColumns);
    return static_cast<std::size_t>(offsetOf(row, column));
}

std::string Screen::rowText(int row) const {
    std::string text;
    text.reserve(kColumns);
    for (int column = 1; column <= kColumns; ++column) {
        text.push_back(static_cast<char>(at(row, column).glyph));
    }
    return text;
}

void Screen::blank() {
    cells.fill(Cell{});
    ++clears;
}

void Screen::reset() {
    blank();
    cursorRow = 1;
    cursorColumn = 1;
    colour = 15;
    palette = kVgaPalette;
    focus = RowSpan{};
}

void Screen::scrollWindow() {
    auto windowEnd = cells.begin() + kWindowRows * kColumns;
    std::copy(cells.begin() + kColumns, windowEnd, cells.begin());
    std::fill(windowEnd - kColumns, windowEnd, Cell{});
    ++scrolls;
    // What the focus covers moved up with the rows; row 30 stays where it was.
    auto movedUp = [](int row) { return row <= kWindowRows ? std::max(1, row - 1) : row; };
    focus = {movedUp(focus.first), movedUp(focus.last)};
}

}  // namespace obc
