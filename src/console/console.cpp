#include "console/console.hpp"

#include <algorithm>
#include <cassert>

#include "console/line_editor.hpp"
#include "console/ticks.hpp"

namespace obc {
namespace {

// A value outside the range an operation takes is a programming error: caught by the assertion in
// debug builds; in release builds the call does nothing, so nothing is written outside the grid.
bool inRange(int value, int low, int high) {
    const bool ok = value >= low && value <= high;
    assert(ok && "console argument out of range");
    return ok;
}

constexpr const char* kBreakText = "*Break*";

}  // namespace

void Console::enterColourMode() {
    screen_.reset();
    wrapPending_ = false;
    colourMode_ = true;
    device_.enterColourMode();
    markChanged();
}

// Whatever was drawn last is shown before the display is given back, even when nothing waited
// after drawing it.
void Console::enterTextMode() {
    if (colourMode_) {
        showPicture(CursorShape::hidden);
    }
    colourMode_ = false;
    device_.enterTextMode();
}

void Console::clearScreen() {
    screen_.blank();
    screen_.cursorRow = 1;
    screen_.cursorColumn = 1;
    screen_.focus = {1, 1};
    wrapPending_ = false;
    markChanged();
}

void Console::keepInView(int firstRow, int lastRow) {
    if (!inRange(firstRow, 1, Screen::kRows) || !inRange(lastRow, firstRow, Screen::kRows)) {
        return;
    }
    screen_.focus = {firstRow, lastRow};
    markChanged();
}

void Console::focusAlso(RowSpan rows) {
    RowSpan& focus = screen_.focus;
    const RowSpan widened{std::min(focus.first, rows.first), std::max(focus.last, rows.last)};
    if (widened != focus) {
        focus = widened;
        markChanged();
    }
}

void Console::moveCursor(int row, int column) {
    if (!inRange(row, 1, Screen::kRows) || !inRange(column, 1, Screen::kColumns)) {
        return;
    }
    screen_.cursorRow = row;
    screen_.cursorColumn = column;
    wrapPending_ = false;
}

void Console::setColour(int attribute) {
    if (inRange(attribute, 0, kPaletteSize - 1)) {
        screen_.colour = attribute;
    }
}

void Console::writeText(std::string_view text) {
    const auto room = static_cast<std::size_t>(Screen::kColumns - screen_.cursorColumn + 1);
    if (wrapPending_ || (text.size() > room && screen_.cursorColumn != 1)) {
        newLine();
    }
    for (char glyph : text) {
        putGlyph(glyph);
    }
}

void Console::writeLine(std::string_view text) {
    writeText(text);
    newLine();
}

void Console::putGlyph(char glyph) {
    if (wrapPending_) {
        newLine();
    }
    screen_.at(screen_.cursorRow, screen_.cursorColumn) = {
        static_cast<std::uint8_t>(glyph), static_cast<std::uint8_t>(screen_.colour)};
    focusAlso({screen_.cursorRow, screen_.cursorRow});
    markChanged();
    // Filling column 80 does not move on yet: the next glyph goes on at column 1 of the next row,
    // and a line end right after it does not leave an empty row.
    if (screen_.cursorColumn == Screen::kColumns) {
        wrapPending_ = true;
    } else {
        ++screen_.cursorColumn;
    }
}

void Console::newLine() {
    wrapPending_ = false;
    screen_.cursorColumn = 1;
    if (screen_.cursorRow >= Screen::kWindowRows) {
        screen_.scrollWindow();
        screen_.cursorRow = Screen::kWindowRows;
        markChanged();
    } else {
        ++screen_.cursorRow;
    }
    focusAlso({screen_.cursorRow, screen_.cursorRow});
}

void Console::setPaletteEntry(int attribute, std::uint32_t value) {
    const Rgb6 colour = rgbFromValue(value);
    const bool valid = inRange(attribute, 0, kPaletteSize - 1) && value <= 0xFFFFFF &&
                       inRange(colour.red, 0, kMaxComponent) &&
                       inRange(colour.green, 0, kMaxComponent) &&
                       inRange(colour.blue, 0, kMaxComponent);
    if (!valid) {
        return;
    }
    screen_.palette[static_cast<std::size_t>(attribute)] = colour;
    device_.presentPalette(screen_, attribute);
    changed_ = false;
    shownCursor_ = CursorShape::hidden;
}

void Console::showPicture(CursorShape cursor) {
    if (changed_ || cursor != shownCursor_) {
        device_.present(screen_, cursor);
        changed_ = false;
        shownCursor_ = cursor;
    }
}

KeyResult Console::pollKey() {
    if (keys_.empty()) {
        showPicture(CursorShape::hidden);
        if (auto event = device_.pollEvent(); event && !event->key.empty()) {
            return event->key;
        }
        return {};
    }
    KeyResult key = std::move(keys_.front().key);
    keys_.pop_front();
    return key;
}

void Console::pause(int seconds) {
    showPicture(CursorShape::hidden);
    const Time start = device_.now();
    const Time deadline = start + ticksDuration(ticksForSeconds(seconds));
    while (auto event = device_.nextEvent(deadline)) {
        if (!event->key.empty()) {
            keys_.push_back(*event);
        }
        // Keys that were typed before the pause began wait without ending it.
        if (event->at >= start) {
            return;
        }
    }
}

KeyEvent Console::nextKey(CursorShape cursor) {
    while (keys_.empty()) {
        showPicture(cursor);
        if (auto event = device_.nextEvent(std::nullopt); event && !event->key.empty()) {
            keys_.push_back(std::move(*event));
        }
    }
    KeyEvent event = std::move(keys_.front());
    keys_.pop_front();
    return event;
}

std::string Console::readLine() {
    if (wrapPending_) {
        newLine();
    }
    LineEditor editor(screen_, kMaxAnswer);
    Screen::Typing& typing = screen_.typing;
    typing = {typing.answer + 1, true, 0, 0, 0};
    for (;;) {
        editor.placeCursor();
        typing.start = editor.startOffset();
        typing.length = static_cast<int>(editor.text().size());
        typing.position = static_cast<int>(editor.position());
        focusAlso(editor.rows());
        const auto shape = editor.insertMode() ? CursorShape::insert : CursorShape::overwrite;
        switch (editor.feed(nextKey(shape))) {
            case LineEditor::Outcome::editing:
                markChanged();
                break;
            case LineEditor::Outcome::refused:
                device_.beep();
                break;
            case LineEditor::Outcome::entered:
                typing.open = false;
                screen_.cursorRow = editor.rowBehind();
                newLine();
                markChanged();
                return editor.text();
            case LineEditor::Outcome::broken:
                editor.placeCursorAtEnd();
                typing.position = typing.length;
                breakProgram();
        }
    }
}

void Console::breakProgram() {
    wrapPending_ = false;
    writeText(kBreakText);
    newLine();
    writeText(kReturnPrompt);
    awaitKeyPress();
    endProgram(0);
}

void Console::endProgram(int status) {
    if (colourMode_) {
        enterTextMode();
    }
    device_.endProgram(status);
    // A device's endProgram never returns; the compiler does not carry that through a virtual call.
    __builtin_unreachable();
}

void Console::discardKeys() {
    keys_.clear();
    while (device_.nextEvent(device_.now())) {
    }
}

void Console::awaitKeyPress() {
    discardKeys();
    showPicture(CursorShape::hidden);
    const Time since = device_.now();
    while (auto event = device_.nextEvent(std::nullopt)) {
        if (event->at >= since) {
            return;
        }
    }
}

}  // namespace obc
