#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/terminal/profile/terminal_profile.hpp"

namespace obc {

// How each code page 437 glyph goes out to a terminal of a character set:
// - UTF-8: its Unicode character;
// - code page 437: its own byte, except the glyphs of 0 to 31 and 127, which a terminal would
//   act on as controls: those are drawn as the nearest printable glyph (the bullet as the
//   small bullet 249, the arrows as < > ^ v, the section sign as S);
// - Latin-1: the Latin-1 byte of the glyphs Latin-1 has (letters, signs), the rest as in ASCII;
// - ASCII: the printable ASCII glyphs as themselves; box and block glyphs through the
//   terminal's line-drawing set where it has them (a double line as the single one, a block as
//   the solid or the checkered square), and every other glyph as its nearest ASCII character.
// No glyph ever goes out as a control byte, and in the 8-bit sets no byte of 0x80 to 0x9F is
// ever sent (they are controls there, and GNU screen swallows some).
class GlyphEncoding {
public:
    GlyphEncoding(CharacterSet characters, std::string_view lineDrawing);

    // Appends a glyph's bytes, switching the line-drawing set on or off as it needs.
    void append(std::string& out, std::uint8_t glyph);
    // Switches the line-drawing set off if it is on: before text of our own, and at the end of
    // each picture, so that the terminal is never left drawing lines.
    void endLineDrawing(std::string& out);
    // The terminal's set is not known (after anything else was sent): taken as ASCII.
    void forget() { lineDrawingOn_ = false; }

    // The bytes of a glyph, without a switch of set.
    std::size_t length(std::uint8_t glyph) const { return forms_[glyph].size; }
    // Whether appending the glyph now would switch the set.
    bool switchesSet(std::uint8_t glyph) const {
        return (forms_[glyph].set == Set::lineDrawing) != lineDrawingOn_;
    }

private:
    // The set a glyph's byte is read in. Every glyph but the lines goes out in ASCII, the blank,
    // the digits and the capitals too: the line-drawing set is meant to differ from ASCII only in
    // 95 to 126, but terminals give it glyphs of their own elsewhere (st and rxvt-unicode show C
    // as an arrow, mlterm shows the blank and the capitals as empty boxes).
    enum class Set : std::uint8_t { ascii, lineDrawing };
    struct Form {
        std::array<char, 4> bytes{};
        std::uint8_t size = 0;
        Set set = Set::ascii;
    };
    std::array<Form, 256> forms_{};
    bool lineDrawingOn_ = false;
};

// The nearest printable ASCII character of a code page 437 glyph: itself for 32 to 126.
char nearestAscii(std::uint8_t glyph);

}  // namespace obc
