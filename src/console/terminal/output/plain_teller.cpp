#include "console/terminal/output/plain_teller.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace obc {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kBackspaceByte = '\b';
// Texts of a row are told apart where at least this many blanks stand between them.
constexpr int kTextGap = 3;

// The shades, lines, corners and blocks of code page 437 (176 to 223): the picture, not text.
// 0 and 255 show a blank, as the blank does.
bool isBlankOrPicture(std::uint8_t glyph) {
    return glyph == ' ' || glyph == 0 || glyph == 255 || (glyph >= 176 && glyph <= 223);
}

// A guide for an answer: "[", dots (with dashes in a telephone number's, blanks where an
// answer's deletion freed its cells), "]".
int guideEnd(const std::array<std::uint8_t, Screen::kColumns>& row, int from) {
    bool dotted = false;
    for (int at = from + 1; at < Screen::kColumns; ++at) {
        const std::uint8_t glyph = row[static_cast<std::size_t>(at)];
        if (glyph == ']') {
            return dotted ? at : -1;
        }
        if (glyph == '.') {
            dotted = true;
        } else if (glyph != '-' && glyph != ' ') {
            return -1;
        }
    }
    return -1;
}

using Span = PlainTeller::Span;

// The row with its picture glyphs and guides as blanks.
std::array<std::uint8_t, Screen::kColumns> cleaned(std::array<std::uint8_t, Screen::kColumns> row) {
    for (std::uint8_t& glyph : row) {
        if (isBlankOrPicture(glyph)) {
            glyph = ' ';
        }
    }
    for (int at = 0; at < Screen::kColumns; ++at) {
        if (row[static_cast<std::size_t>(at)] == '[') {
            if (const int end = guideEnd(row, at); end > at) {
                std::fill(row.begin() + at, row.begin() + end + 1, ' ');
                at = end;
            }
        }
    }
    return row;
}

// The texts of a cleaned row, left to right.
std::vector<Span> textsOf(const std::array<std::uint8_t, Screen::kColumns>& row) {
    std::vector<Span> texts;
    int blanks = kTextGap;
    for (int at = 0; at < Screen::kColumns; ++at) {
        if (row[static_cast<std::size_t>(at)] == ' ') {
            ++blanks;
            continue;
        }
        if (blanks >= kTextGap || texts.empty()) {
            texts.push_back({at, at});
        }
        texts.back().last = at;
        blanks = 0;
    }
    return texts;
}

bool sameCells(const std::array<std::uint8_t, Screen::kColumns>& a,
               const std::array<std::uint8_t, Screen::kColumns>& b, Span span) {
    return std::equal(a.begin() + span.first, a.begin() + span.last + 1, b.begin() + span.first);
}

}  // namespace

PlainTeller::PlainTeller(CharacterSet characters) : encoding_(characters, {}) {
    page_.fill(' ');
}

void PlainTeller::tell(const Screen& screen, CursorShape cursor, std::string& out) {
    followClears(screen);
    followScrolls(screen);
    const Screen::Typing& typing = screen.typing;
    const bool sameAnswer = lineOpen_ && typing.answer == lineAnswer_;
    const bool reading = typing.open && cursor != CursorShape::hidden;
    if (sameAnswer && typing.open && !reading) {
        tellBreak(screen, typing, out);
    } else if (lineOpen_ && (!sameAnswer || !typing.open)) {
        endLine(out);  // the answer was entered, or another one began
    }
    if (reading) {
        markTyped(typing);
    }
    // While an answer is read, only its label is told: the other texts of a form are told as
    // their own answers are asked.
    tellTexts(screen, !reading, out);
    if (!reading) {
        return;
    }
    if (!lineOpen_) {
        tellLabel(screen.focus, out);
        lineOpen_ = true;
        lineAnswer_ = typing.answer;
        echoed_.clear();
        echoAt_ = 0;
    }
    echo(screen, typing, out);
}

void PlainTeller::endLine(std::string& out) {
    if (lineOpen_) {
        out += kLineEnd;
        lineOpen_ = false;
    }
}

// A cleared screen is a new page: nothing of it is told yet, and no answer is on it.
void PlainTeller::followClears(const Screen& screen) {
    if (screen.clears == clears_) {
        return;
    }
    clears_ = screen.clears;
    page_.fill(' ');
    typed_.fill(false);
}

// Rows that scrolled up are the rows told before, now higher: they are not told again.
void PlainTeller::followScrolls(const Screen& screen) {
    const unsigned rows = screen.scrolls - scrolls_;
    scrolls_ = screen.scrolls;
    if (rows == 0) {
        return;
    }
    constexpr int kWindowCells = Screen::kWindowRows * Screen::kColumns;
    const int shift =
        static_cast<int>(std::min<unsigned>(rows, Screen::kWindowRows)) * Screen::kColumns;
    std::copy(page_.begin() + shift, page_.begin() + kWindowCells, page_.begin());
    std::fill(page_.begin() + kWindowCells - shift, page_.begin() + kWindowCells, ' ');
    std::copy(typed_.begin() + shift, typed_.begin() + kWindowCells, typed_.begin());
    std::fill(typed_.begin() + kWindowCells - shift, typed_.begin() + kWindowCells, false);
}

void PlainTeller::markTyped(const Screen::Typing& typing) {
    const int first = std::clamp(typing.start, 0, kCells);
    const int end = std::clamp(typing.start + typing.length, 0, kCells);
    std::fill(typed_.begin() + first, typed_.begin() + end, true);
}

// The glyphs written since the last call right behind the answer, up to a blank or a cell that
// did not change, go on its line; they are no text of the page.
void PlainTeller::tellBreak(const Screen& screen, const Screen::Typing& typing, std::string& out) {
    echo(screen, typing, out);
    for (int at = std::max(typing.start + typing.length, 0); at < kCells; ++at) {
        const auto cell = static_cast<std::size_t>(at);
        const std::uint8_t glyph = screen.cells[cell].glyph;
        if (isBlankOrPicture(glyph) || (glyph == page_[cell] && !typed_[cell])) {
            break;
        }
        appendGlyph(glyph, out);
        typed_[cell] = true;
    }
    endLine(out);
}

void PlainTeller::tellTexts(const Screen& screen, bool aloud, std::string& out) {
    for (int row = 1; row <= Screen::kRows; ++row) {
        const Row old = cleaned(pageRow(row));
        bool changed = false;
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const auto cell = static_cast<std::size_t>(Screen::offsetOf(row, column));
            const std::uint8_t glyph = screen.cells[cell].glyph;
            if (!typed_[cell] && page_[cell] != glyph) {
                page_[cell] = glyph;
                changed = true;
            }
        }
        if (!changed || !aloud) {
            continue;
        }
        const Row now = cleaned(pageRow(row));
        const std::vector<Span> oldTexts = textsOf(old);
        for (Span text : textsOf(now)) {
            const bool toldBefore =
                std::find(oldTexts.begin(), oldTexts.end(), text) != oldTexts.end() &&
                sameCells(old, now, text);
            if (!toldBefore) {
                endLine(out);
                appendText(now, text, out);
                out += kLineEnd;
            }
        }
    }
}

// The label's texts on one line, a blank between them: the answer follows on the same line,
// after one more blank that goes out with its first character.
void PlainTeller::tellLabel(RowSpan rows, std::string& out) {
    bool first = true;
    for (int row = rows.first; row <= rows.last; ++row) {
        const Row texts = cleaned(pageRow(row));
        for (Span text : textsOf(texts)) {
            if (!std::exchange(first, false)) {
                out += ' ';
            }
            appendText(texts, text, out);
        }
    }
    blankPending_ = !first;
}

// Brings the line from the answer it shows to the answer now, and its cursor to the answer's:
// what differs is written again from its first place (to the end where the length changed, a
// blank over each place the answer no longer reaches), then the cursor goes where typing goes on.
void PlainTeller::echo(const Screen& screen, const Screen::Typing& typing, std::string& out) {
    std::string now;
    for (int at = std::max(typing.start, 0); at < std::min(typing.start + typing.length, kCells);
         ++at) {
        now.push_back(static_cast<char>(screen.cells[static_cast<std::size_t>(at)].glyph));
    }
    const auto wanted =
        std::min(static_cast<std::size_t>(std::max(typing.position, 0)), now.size());
    std::size_t first = static_cast<std::size_t>(
        std::mismatch(echoed_.begin(), echoed_.end(), now.begin(), now.end()).first -
        echoed_.begin());
    std::size_t end = std::max(echoed_.size(), now.size());  // one past the last place to write
    if (echoed_.size() == now.size()) {
        while (end > first && echoed_[end - 1] == now[end - 1]) {
            --end;
        }
    }
    if (first == end) {
        first = end = wanted;  // nothing to write: only the cursor moves
    }
    if (blankPending_ && end > first) {
        out += ' ';  // between the label and the answer's first character
        blankPending_ = false;
    }
    moveTo(first, out);
    for (std::size_t at = first; at < end; ++at) {
        if (at < now.size()) {
            appendGlyph(static_cast<std::uint8_t>(now[at]), out);
        } else {
            out += ' ';  // a place the answer no longer reaches
        }
    }
    echoAt_ = end;
    echoed_ = std::move(now);
    moveTo(wanted, out);
}

// Moves the terminal's cursor on the answer's line: back by BS, forward by writing what the line
// shows there again.
void PlainTeller::moveTo(std::size_t place, std::string& out) {
    if (echoAt_ > place) {
        out.append(echoAt_ - place, kBackspaceByte);
    }
    for (; echoAt_ < place; ++echoAt_) {
        appendGlyph(static_cast<std::uint8_t>(echoed_[echoAt_]), out);
    }
    echoAt_ = place;
}

void PlainTeller::appendGlyph(std::uint8_t glyph, std::string& out) {
    encoding_.append(out, glyph == 0 ? static_cast<std::uint8_t>(' ') : glyph);
}

void PlainTeller::appendText(const Row& row, Span text, std::string& out) {
    for (int at = text.first; at <= text.last; ++at) {
        appendGlyph(row[static_cast<std::size_t>(at)], out);
    }
}

PlainTeller::Row PlainTeller::pageRow(int row) const {
    Row glyphs{};
    const auto from = page_.begin() + Screen::offsetOf(row, 1);
    std::copy(from, from + Screen::kColumns, glyphs.begin());
    return glyphs;
}

}  // namespace obc
