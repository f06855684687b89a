#include "console/line_editor.hpp"

#include "console/keys.hpp"

namespace obc {
namespace {

constexpr int kWindowEnd = Screen::kWindowRows * Screen::kColumns;
constexpr int kGridEnd = Screen::kRows * Screen::kColumns;

}  // namespace

LineEditor::LineEditor(Screen& screen, std::size_t maxLength)
    : screen_(screen),
      maxLength_(maxLength),
      start_(Screen::offsetOf(screen.cursorRow, screen.cursorColumn)),
      // An answer started in the scrolling window keeps its end inside the window; one started
      // on row 30, which never scrolls, is held to the end of the grid.
      limit_(screen.cursorRow <= Screen::kWindowRows ? kWindowEnd : kGridEnd),
      colour_(static_cast<std::uint8_t>(screen.colour)) {}

LineEditor::Outcome LineEditor::feed(const KeyEvent& event) {
    const std::string_view key = event.key;
    if (event.text && key.size() == 1) {
        return type(key[0]);  // a glyph, whatever control key shares its code
    }
    if (key == key::kEnter) {
        return Outcome::entered;
    }
    if (key == key::kCtrlC || key == key::kCtrlBreak) {
        return Outcome::broken;
    }
    if (key == key::kBackspace) {
        backspace();
    } else if (key == key::kEsc) {
        eraseAll();
    } else if (key.size() == 2 && key[0] == '\0') {
        onExtendedKey(static_cast<unsigned char>(key[1]));
    } else if (isGlyphKey(key)) {
        return type(key[0]);
    }
    // Every other key, control keys included, is ignored: it never becomes part of an answer.
    return Outcome::editing;
}

void LineEditor::onExtendedKey(unsigned char scanCode) {
    switch (scanCode) {
        case scan::kLeft:
            pos_ = pos_ > 0 ? pos_ - 1 : 0;
            break;
        case scan::kRight:
            pos_ = pos_ < text_.size() ? pos_ + 1 : pos_;
            break;
        case scan::kHome:
            pos_ = 0;
            break;
        case scan::kEnd:
            pos_ = text_.size();
            break;
        case scan::kInsert:
            insert_ = !insert_;
            break;
        case scan::kDelete:
            erase();
            break;
        default:
            break;  // other extended keys do not edit
    }
}

bool LineEditor::canGrow() const {
    if (text_.size() >= maxLength_) {
        return false;
    }
    return limit_ == kWindowEnd || start_ + static_cast<int>(text_.size()) + 1 < limit_;
}

LineEditor::Outcome LineEditor::type(char glyph) {
    const std::size_t oldLength = text_.size();
    const bool grows = insert_ || pos_ == oldLength;
    if (grows && !canGrow()) {
        return Outcome::refused;
    }
    if (insert_) {
        text_.insert(pos_, 1, glyph);
    } else if (pos_ < oldLength) {
        text_[pos_] = glyph;
    } else {
        text_.push_back(glyph);
    }
    redrawFrom(pos_, oldLength);
    ++pos_;
    keepInWindow();
    return Outcome::editing;
}

void LineEditor::backspace() {
    if (pos_ == 0) {
        return;
    }
    const std::size_t oldLength = text_.size();
    --pos_;
    text_.erase(pos_, 1);
    redrawFrom(pos_, oldLength);
}

void LineEditor::erase() {
    if (pos_ == text_.size()) {
        return;
    }
    const std::size_t oldLength = text_.size();
    text_.erase(pos_, 1);
    redrawFrom(pos_, oldLength);
}

void LineEditor::eraseAll() {
    const std::size_t oldLength = text_.size();
    text_.clear();
    pos_ = 0;
    redrawFrom(0, oldLength);
}

void LineEditor::redrawFrom(std::size_t from, std::size_t oldLength) {
    for (std::size_t i = from; i < text_.size(); ++i) {
        cellAt(start_ + static_cast<int>(i)) = {static_cast<std::uint8_t>(text_[i]), colour_};
    }
    // A cell that a deletion freed becomes blank: the guide under it is not drawn again.
    for (std::size_t i = text_.size(); i < oldLength; ++i) {
        cellAt(start_ + static_cast<int>(i)) = {' ', colour_};
    }
}

void LineEditor::keepInWindow() {
    if (limit_ != kWindowEnd) {
        return;
    }
    while (start_ + static_cast<int>(text_.size()) >= limit_) {
        screen_.scrollWindow();
        start_ -= Screen::kColumns;
    }
}

void LineEditor::placeCursor() {
    const int offset = start_ + static_cast<int>(pos_);
    screen_.cursorRow = Screen::rowAt(offset);
    screen_.cursorColumn = Screen::columnAt(offset);
}

void LineEditor::placeCursorAtEnd() {
    pos_ = text_.size();
    placeCursor();
}

int LineEditor::rowBehind() const {
    return Screen::rowAt(start_ + static_cast<int>(text_.size()));
}

}  // namespace obc
