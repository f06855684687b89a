#include "console/terminal/output/renderer.hpp"

#include <algorithm>

#include "console/cp437.hpp"
#include "console/terminal/output/colour_sequences.hpp"
#include "console/terminal/output/escape_codes.hpp"
#include "console/terminal/output/nearest_colour.hpp"
#include "console/terminal/output/too_small_notice.hpp"
#include "console/terminal/profile/terminal_profile.hpp"

namespace obc {
namespace {

// A glyph no cell can want: a cell holding it is sent whatever the picture has there.
constexpr std::uint32_t kUnknownGlyph = 0xFFFF'FFFF;

// The too-small notice and the markers of hidden rows are drawn in the console's light grey.
constexpr int kNoticeAttribute = 7;
// The markers of rows hidden above and below the view: code page 437 triangles up and down.
constexpr std::uint32_t kHiddenAboveGlyph = 30;
constexpr std::uint32_t kHiddenBelowGlyph = 31;

std::uint32_t packed(Rgb8 colour) {
    return (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
}

// The rows or columns, 1-based and inclusive, of a span of at most `limit` centred in `size`.
struct Span {
    int first;
    int last;
};
Span centredSpan(int size, int limit) {
    if (size <= limit) {
        return {1, size};
    }
    const int first = (size - limit) / 2 + 1;
    return {first, first + limit - 1};
}

std::uint8_t glyphByte(std::uint32_t glyph) {
    return static_cast<std::uint8_t>(glyph);
}

}  // namespace

Renderer::Renderer(const TerminalProfile& profile)
    : profile_(profile),
      model_(profile.colours),
      encoding_(profile.characters, profile.lineDrawing) {}

void Renderer::usePaletteWrites() {
    model_ = ColourModel::callerPalette;
    for (int attribute = 0; attribute < kPaletteSize; ++attribute) {
        loaded_[static_cast<std::size_t>(linuxColourIndex(attribute))] =
            kVgaPalette[static_cast<std::size_t>(attribute)];
    }
    // What the terminal shows stays known: the 16 colours' indexes are the inks either way, and
    // a cell whose attribute's colour differs from its index's is drawn again by the next render.
}

Placement Placement::centred(int rows, int columns) {
    return {rows, columns, std::max(0, (rows - Screen::kRows) / 2),
            std::max(0, (columns - Screen::kColumns) / 2)};
}

void Renderer::invalidate(const Placement& placement) {
    placement_ = placement;
    view_.resize(placement.viewRows());
    showing_ = Showing::unknown;
    cursorVisible_.reset();
    cursorShape_.reset();
    if (model_ == ColourModel::linuxConsole) {
        loaded_.fill(std::nullopt);  // its palette is loaded whole on entry
    }
    forgetTerminal();
}

void Renderer::render(const Screen& screen, CursorShape cursor, std::string& out) {
    if (!placement_.showsPicture()) {
        renderTooSmall(out);
        return;
    }
    if (showing_ != Showing::picture) {
        paintBlack(false, out);
        showing_ = Showing::picture;
        view_.follow(screen.focus);
    } else {
        followFocus(screen);
    }
    markAbove_ = view_.hidesAbove(screen);
    markBelow_ = view_.hidesBelow(screen);
    // A cursor on a row out of view (none that the focus covers) is not shown.
    const bool cursorShown = cursor != CursorShape::hidden && view_.shows(screen.cursorRow);
    if (!cursorShown) {
        hideCursor(out);  // before drawing, so that it is not seen travelling
    }
    if (indexedPalette()) {
        loadPalette(screen, out);
    }
    drawCells(screen, out);
    encoding_.endLineDrawing(out);
    if (cursorShown) {
        showCursor(screen, cursor, out);
    }
}

bool Renderer::indexedPalette() const {
    return model_ == ColourModel::linuxConsole || model_ == ColourModel::callerPalette;
}

void Renderer::renderTooSmall(std::string& out) {
    if (showing_ == Showing::tooSmallNotice) {
        return;
    }
    hideCursor(out);
    paintBlack(true, out);
    showing_ = Showing::tooSmallNotice;
    const auto lines = tooSmallNotice(placement_.terminalRows, placement_.terminalColumns);
    if (lines.empty()) {
        return;
    }
    encoding_.endLineDrawing(out);
    setInk(indexedPalette() ? static_cast<std::uint32_t>(linuxColourIndex(kNoticeAttribute))
                            : inkOfColour(kVgaPalette[kNoticeAttribute]),
           out);
    const int top = (placement_.terminalRows - static_cast<int>(lines.size())) / 2 + 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int width = static_cast<int>(lines[i].size());
        const Position at{top + static_cast<int>(i), (placement_.terminalColumns - width) / 2 + 1};
        escape::appendCursorPosition(out, at.row, at.column);
        const bool lastCut = scrollsAt({at.row, at.column + width - 1});
        out.append(lines[i], 0, lines[i].size() - (lastCut ? 1 : 0));
    }
    cursorAt_.reset();
}

// Forgets the terminal's content, colour and cursor position; the next picture is sent whole.
void Renderer::forgetTerminal() {
    front_.fill(ShownCell{kUnknownGlyph, 0});
    cursorAt_.reset();
    ink_.reset();
    encoding_.forget();
}

// Puts every attribute off and the background black, and erases the whole terminal. Where erasing
// paints in that black, the picture's cells are then blank; elsewhere blanks are written over a
// bounded box around the picture (all of it but the picture, whose cells are then sent whole).
void Renderer::paintBlack(bool wholeTerminal, std::string& out) {
    forgetTerminal();
    out += colour::blackBackground(model_);
    out += escape::kEraseDisplay;
    if (!profile_.backgroundErase) {
        paintBlanks(wholeTerminal, out);
    } else if (!wholeTerminal) {
        front_.fill(ShownCell{U' ', 0});
    }
}

void Renderer::paintBlanks(bool wholeTerminal, std::string& out) {
    const Span rows = centredSpan(placement_.terminalRows, kBlackBoxRows);
    const Span columns = centredSpan(placement_.terminalColumns, kBlackBoxColumns);
    const int pictureTop = placement_.rowOffset + 1;
    const int pictureLeft = placement_.columnOffset + 1;
    const int pictureRight = placement_.columnOffset + Screen::kColumns;
    auto blanks = [this, &out](int row, int from, int to) {
        if (scrollsAt({row, to})) {
            --to;  // that cell keeps the terminal's own background
        }
        if (from <= to) {
            escape::appendCursorPosition(out, row, from);
            out.append(static_cast<std::size_t>(to - from + 1), ' ');
        }
    };
    for (int row = rows.first; row <= rows.last; ++row) {
        const bool inPicture = row >= pictureTop && row < pictureTop + placement_.viewRows();
        if (wholeTerminal || !inPicture) {
            blanks(row, columns.first, columns.last);
        } else {
            blanks(row, columns.first, pictureLeft - 1);
            blanks(row, pictureRight + 1, columns.last);
        }
    }
}

// The Linux console shows colours by index: a palette entry that differs from what the console
// has loaded is loaded, and every cell of that colour follows without being sent again.
void Renderer::loadPalette(const Screen& screen, std::string& out) {
    for (int attribute = 0; attribute < kPaletteSize; ++attribute) {
        const Rgb6 wanted = screen.palette[static_cast<std::size_t>(attribute)];
        auto& loaded = loaded_[static_cast<std::size_t>(linuxColourIndex(attribute))];
        if (loaded != wanted) {
            if (model_ == ColourModel::linuxConsole) {
                escape::appendLinuxPaletteEntry(out, linuxColourIndex(attribute),
                                                rgb8FromRgb6(wanted));
            } else {
                escape::appendPaletteEntry(out, linuxColourIndex(attribute), rgb8FromRgb6(wanted));
            }
            loaded = wanted;
        }
    }
}

// The view moved: each terminal row still shows what it showed, which is now taken for the
// picture row the view puts there. Rows that left the view show nothing of the terminal.
void Renderer::followFocus(const Screen& screen) {
    const int before = view_.top();
    if (!view_.follow(screen.focus)) {
        return;
    }
    const auto previous = front_;
    front_.fill(ShownCell{kUnknownGlyph, 0});
    const auto rowLength = static_cast<std::ptrdiff_t>(Screen::kColumns);
    for (int line = 0; line < view_.height(); ++line) {
        const auto from = previous.begin() + Screen::offsetOf(before + line, 1);
        std::copy(from, from + rowLength, front_.begin() + Screen::offsetOf(view_.top() + line, 1));
    }
}

void Renderer::drawCells(const Screen& screen, std::string& out) {
    std::array<std::uint32_t, kPaletteSize> inks{};
    for (int attribute = 0; attribute < kPaletteSize; ++attribute) {
        inks[static_cast<std::size_t>(attribute)] = inkOf(screen, attribute);
    }
    for (int row = view_.top(); row <= view_.bottom(); ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            if (scrollsAt(onTerminal(row, column))) {
                continue;  // left as erased: the picture's glyph there is not shown
            }
            const ShownCell wanted = wantedAt(screen, row, column, inks);
            const ShownCell& now = shown(row, column);
            if (now.glyph != wanted.glyph || (wanted.glyph != ' ' && now.ink != wanted.ink)) {
                drawCell(row, column, wanted, out);
            }
        }
    }
}

// What a cell of the view should show: the picture's cell, or a marker of hidden rows.
Renderer::ShownCell Renderer::wantedAt(const Screen& screen, int row, int column,
                                       const std::array<std::uint32_t, kPaletteSize>& inks) const {
    if (markAbove_ && row == view_.top() && column == Screen::kColumns) {
        return {kHiddenAboveGlyph, inks[kNoticeAttribute]};
    }
    if (markBelow_ && row == view_.bottom() && column == markBelowColumn()) {
        return {kHiddenBelowGlyph, inks[kNoticeAttribute]};
    }
    const Cell& cell = screen.at(row, column);
    return cell.isBlank() ? ShownCell{' ', 0} : ShownCell{cell.glyph, inks[cell.attribute & 0xFu]};
}

// The marker of rows hidden below stands in column 80, or in 79 where column 80 of the view's
// last row is a terminal's last cell that scrolls when written.
int Renderer::markBelowColumn() const {
    return scrollsAt(onTerminal(view_.bottom(), Screen::kColumns)) ? Screen::kColumns - 1
                                                                   : Screen::kColumns;
}

bool Renderer::scrollsAt(Position at) const {
    return !profile_.defersWrap && at.row == placement_.terminalRows &&
           at.column == placement_.terminalColumns;
}

Renderer::Position Renderer::onTerminal(int row, int column) const {
    return {placement_.rowOffset + row - view_.top() + 1, placement_.columnOffset + column};
}

int Renderer::pictureRow(int terminalRow) const {
    return terminalRow - placement_.rowOffset + view_.top() - 1;
}

void Renderer::drawCell(int row, int column, ShownCell wanted, std::string& out) {
    const Position at = onTerminal(row, column);
    moveTo(at, out);
    if (wanted.glyph != ' ') {
        setInk(wanted.ink, out);
    }
    encoding_.append(out, glyphByte(wanted.glyph));
    shown(row, column) = wanted;
    wrote(at);
}

// Moves the cursor by the shortest of: an absolute move, a move within the row, or writing again
// the cells it passes over when they already show what they should.
void Renderer::moveTo(Position target, std::string& out) {
    if (cursorAt_ == target) {
        return;
    }
    std::string best;
    escape::appendCursorPosition(best, target.row, target.column);
    auto consider = [&best](auto append) {
        std::string candidate;
        append(candidate);
        if (candidate.size() < best.size()) {
            best = std::move(candidate);
        }
    };
    if (cursorAt_ && cursorAt_->row == target.row) {
        if (target.column == 1) {
            consider([](std::string& s) { s += escape::kCarriageReturn; });
        } else {
            consider([&](std::string& s) { escape::appendCursorColumn(s, target.column); });
        }
        const int gap = target.column - cursorAt_->column;
        if (gap > 0) {
            consider([gap](std::string& s) { escape::appendCursorForward(s, gap); });
            if (writeThrough(target, best.size(), out)) {
                return;
            }
        }
    }
    out += best;
    cursorAt_ = target;
}

// Writes the cells from the cursor up to `target` again, if they are all of the picture, already
// right, drawable in the current colour (blanks are, in any colour) and in the character set
// now in use, and shorter than `limit`.
bool Renderer::writeThrough(Position target, std::size_t limit, std::string& out) {
    const int row = pictureRow(target.row);
    const int from = cursorAt_->column - placement_.columnOffset;
    const int to = target.column - placement_.columnOffset;
    if (from < 1) {
        return false;
    }
    std::size_t length = 0;
    for (int column = from; column < to; ++column) {
        const ShownCell& cell = shown(row, column);
        const bool drawable =
            (cell.glyph == ' ' || (cell.glyph != kUnknownGlyph && ink_ == cell.ink)) &&
            !encoding_.switchesSet(glyphByte(cell.glyph));
        if (!drawable) {
            return false;
        }
        length += encoding_.length(glyphByte(cell.glyph));
        if (length >= limit) {
            return false;
        }
    }
    for (int column = from; column < to; ++column) {
        encoding_.append(out, glyphByte(shown(row, column).glyph));
    }
    cursorAt_ = target;
    return true;
}

void Renderer::setInk(std::uint32_t ink, std::string& out) {
    if (ink_ == ink) {
        return;
    }
    colour::appendForeground(out, model_, ink, ink_);
    ink_ = ink;
}

// The cursor stands after the cell just written, except after the terminal's last column, where
// terminals differ in where they keep it.
void Renderer::wrote(Position at) {
    if (at.column >= placement_.terminalColumns) {
        cursorAt_.reset();
    } else {
        cursorAt_ = Position{at.row, at.column + 1};
    }
}

void Renderer::showCursor(const Screen& screen, CursorShape cursor, std::string& out) {
    // A board caller's terminal knows no cursor shapes (it would print the sequence's end).
    if (cursorShape_ != cursor && !profile_.boardCaller) {
        const bool onConsole = model_ == ColourModel::linuxConsole;
        if (cursor == CursorShape::insert) {
            out += onConsole ? escape::kLinuxCursorBlock : escape::kCursorBlock;
        } else {
            out += onConsole ? escape::kLinuxCursorUnderline : escape::kCursorUnderline;
        }
        cursorShape_ = cursor;
    }
    if (cursorVisible_ != true) {
        out += escape::kShowCursor;
        cursorVisible_ = true;
    }
    const int row = std::clamp(screen.cursorRow, 1, Screen::kRows);
    const int column = std::clamp(screen.cursorColumn, 1, Screen::kColumns);
    moveTo(onTerminal(row, column), out);
}

void Renderer::hideCursor(std::string& out) {
    if (cursorVisible_ != false) {
        out += escape::kHideCursor;
        cursorVisible_ = false;
    }
}

// The colour a glyph of this attribute is drawn in: on the Linux console the console's index for
// it, which the palette loaded follows; elsewhere the colour of its palette entry.
std::uint32_t Renderer::inkOf(const Screen& screen, int attribute) const {
    if (indexedPalette()) {
        return static_cast<std::uint32_t>(linuxColourIndex(attribute));
    }
    return inkOfColour(screen.palette[static_cast<std::size_t>(attribute)]);
}

// A colour as the model shows it: in 24 bits, or the index of the nearest colour it has.
std::uint32_t Renderer::inkOfColour(Rgb6 colour) const {
    const Rgb8 wanted = rgb8FromRgb6(colour);
    switch (model_) {
        case ColourModel::colours256:
            return static_cast<std::uint32_t>(nearestColour256(wanted));
        case ColourModel::colours16:
            return static_cast<std::uint32_t>(nearestAnsiColour(wanted));
        case ColourModel::trueColour:
        case ColourModel::linuxConsole:
        case ColourModel::callerPalette:
            break;
    }
    return packed(wanted);
}

Renderer::ShownCell& Renderer::shown(int row, int column) {
    return front_[static_cast<std::size_t>(Screen::offsetOf(row, column))];
}

}  // namespace obc
