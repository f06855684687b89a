#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/device.hpp"
#include "console/screen.hpp"
#include "console/terminal/output/glyph_encoding.hpp"

namespace obc {

// The plain mode's output: the picture told as lines, for a screen reader, a braille display, a
// script or a terminal that cannot place the cursor. No cursor addressing, no colour, no glyph of
// the picture's boxes and blocks; the only control bytes are CR LF at the end of each line and
// BS in an answer's echo (and the device's BEL).
//
// Each call tells what changed since the one before:
// - where the program waits for a key or a pause (no answer being read): the screen's texts that
//   changed, in reading order, one per line: the runs of characters of a row, split where three
//   or more blanks stand, with the box and block glyphs and the answer guides ("[....]",
//   "[...-...-....]") left out. A text is told again only when it changes;
// - when readLine starts an answer: the texts of the rows the screen is about (its focus, which
//   holds the field's label) on one line, a blank between them, then after a blank the answer
//   on the same line, echoed as it is edited: characters as typed, the cursor moved back by BS
//   and forward by writing the characters again, places freed at the end blanked; Enter ends
//   the line. The rest of a form is told as each of its answers is asked, so nothing is told
//   twice but a label that stands over several answers;
// - Ctrl-C in an answer: what is written right behind the answer ("*Break*") ends its line.
// The cells answers were typed into are kept out of the texts for the rest of the screen, so a
// label is told as the form wrote it, also where a long answer ran over it.
class PlainTeller {
public:
    // A text's columns in a row, 0-based, both included.
    struct Span {
        int first;
        int last;
        friend bool operator==(const Span&, const Span&) = default;
    };

    explicit PlainTeller(CharacterSet characters);

    // Appends the lines that tell what changed in `screen` since the last call.
    void tell(const Screen& screen, CursorShape cursor, std::string& out);
    // Ends an answer's line that is still open: before the terminal is given back.
    void endLine(std::string& out);

private:
    static constexpr int kCells = Screen::kRows * Screen::kColumns;
    using Row = std::array<std::uint8_t, Screen::kColumns>;

    void followClears(const Screen& screen);
    void followScrolls(const Screen& screen);
    void markTyped(const Screen::Typing& typing);
    // The cells written right behind a broken answer, ending its line.
    void tellBreak(const Screen& screen, const Screen::Typing& typing, std::string& out);
    // Takes the changed cells that no answer covers into the page; tells the texts that changed
    // when `aloud`.
    void tellTexts(const Screen& screen, bool aloud, std::string& out);
    void tellLabel(RowSpan rows, std::string& out);
    void echo(const Screen& screen, const Screen::Typing& typing, std::string& out);
    void moveTo(std::size_t place, std::string& out);
    void appendGlyph(std::uint8_t glyph, std::string& out);
    void appendText(const Row& row, Span text, std::string& out);
    Row pageRow(int row) const;

    GlyphEncoding encoding_;
    std::array<std::uint8_t, kCells> page_{};  // the glyphs of the screen's texts, as told
    std::array<bool, kCells> typed_{};         // cells an answer was typed into
    unsigned clears_ = ~0u;                    // the screen's counts at the last call
    unsigned scrolls_ = 0;
    bool lineOpen_ = false;      // an answer's line is open: the terminal's cursor is on it
    unsigned lineAnswer_ = 0;    // the answer it holds (Screen::Typing::answer)
    std::string echoed_;         // the answer as the line shows it, code page 437 bytes
    std::size_t echoAt_ = 0;     // where the terminal's cursor stands in it
    bool blankPending_ = false;  // the blank after the label is still to go out
};

}  // namespace obc
