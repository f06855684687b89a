#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/terminal/output/glyph_encoding.hpp"

namespace obc::test {
namespace {

// xterm's line drawing, and one that lacks the solid block (whose nearest is then the
// checkerboard).
constexpr const char* kXtermLines = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* kScreenLines =
    "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

std::string sent(CharacterSet characters, const char* lines, std::uint8_t glyph) {
    GlyphEncoding encoding(characters, lines);
    std::string out;
    encoding.append(out, glyph);
    encoding.endLineDrawing(out);
    return out;
}

TEST(GlyphEncodingTest, EachGlyphGoesOutInTheTerminalsCharacterSet) {
    struct Case {
        std::uint8_t glyph;
        const char* utf8;
        const char* cp437;
        const char* latin1;     // with xterm's line drawing
        const char* ascii;      // with xterm's line drawing
        const char* asciiBare;  // without any line drawing
    };
    const Case cases[] = {
        {'A', "A", "A", "A", "A", "A"},
        {'~', "~", "~", "~", "~", "~"},
        {0xC4, "\u2500", "\xC4", "\x1b(0q\x1b(B", "\x1b(0q\x1b(B", "-"},  // ─
        {0xCD, "\u2550", "\xCD", "\x1b(0q\x1b(B", "\x1b(0q\x1b(B", "="},  // ═
        {0xB3, "\u2502", "\xB3", "\x1b(0x\x1b(B", "\x1b(0x\x1b(B", "|"},  // │
        {0xBA, "\u2551", "\xBA", "\x1b(0x\x1b(B", "\x1b(0x\x1b(B", "|"},  // ║
        {0xDA, "\u250C", "\xDA", "\x1b(0l\x1b(B", "\x1b(0l\x1b(B", "+"},  // ┌
        {0xBF, "\u2510", "\xBF", "\x1b(0k\x1b(B", "\x1b(0k\x1b(B", "+"},  // ┐
        {0xC0, "\u2514", "\xC0", "\x1b(0m\x1b(B", "\x1b(0m\x1b(B", "+"},  // └
        {0xD9, "\u2518", "\xD9", "\x1b(0j\x1b(B", "\x1b(0j\x1b(B", "+"},  // ┘
        {0xC5, "\u253C", "\xC5", "\x1b(0n\x1b(B", "\x1b(0n\x1b(B", "+"},  // ┼
        {0xB1, "\u2592", "\xB1", "\x1b(0a\x1b(B", "\x1b(0a\x1b(B", "#"},  // ▒
        {0xDB, "\u2588", "\xDB", "\x1b(0a\x1b(B", "\x1b(0a\x1b(B", "#"},  // █ (no solid)
        {0x82, "\u00E9", "\x82", "\xE9", "e", "e"},                       // é
        {0x9C, "\u00A3", "\x9C", "\xA3", "L", "L"},                       // £
        {0xE1, "\u00DF", "\xE1", "\xDF", "B", "B"},                       // ß
        {0xFF, "\u00A0", "\xFF", "\xA0", " ", " "},                       // no-break space
        {0xE3, "\u03C0", "\xE3", "p", "p", "p"},                          // π
        {0x15, "\u00A7", "S", "\xA7", "S", "S"},                          // §
        {0x14, "\u00B6", "P", "\xB6", "P", "P"},                          // ¶
        {0x07, "\u2022", "\xF9", ".", ".", "."},                          // • (BEL)
        {0x08, "\u25D8", "\xDB", "#", "#", "#"},                          // ◘ (BS)
        {0x0D, "\u266A", "d", "d", "d", "d"},                             // ♪ (CR)
        {0x1B, "\u2190", "<", "<", "<", "<"},                             // ← (ESC)
        {0x10, "\u25BA", ">", ">", ">", ">"},                             // ►
        {0x7F, "\u2302", "^", "^", "^", "^"},                             // ⌂ (DEL)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.glyph));
        EXPECT_EQ(sent(CharacterSet::utf8, "", c.glyph), c.utf8);
        EXPECT_EQ(sent(CharacterSet::cp437, "", c.glyph), c.cp437);
        EXPECT_EQ(sent(CharacterSet::latin1, kXtermLines, c.glyph), c.latin1);
        EXPECT_EQ(sent(CharacterSet::ascii, kXtermLines, c.glyph), c.ascii);
        EXPECT_EQ(sent(CharacterSet::ascii, "", c.glyph), c.asciiBare);
    }
    EXPECT_EQ(sent(CharacterSet::ascii, kScreenLines, 0xDB), "\x1b(00\x1b(B") << "solid block";
    // A terminal whose graphics show a glyph by another byte (rxvt-unicode's solid block is E).
    EXPECT_EQ(sent(CharacterSet::ascii, "0E", 0xDB), "\x1b(0E\x1b(B");
}

// Whatever the glyph, an 8-bit set never carries a control byte, nor one of 0x80 to 0x9F, which
// are controls there (GNU screen takes 0x90 for the start of a string and swallows what follows).
TEST(GlyphEncodingTest, NoGlyphEverGoesOutAsAControl) {
    for (CharacterSet characters :
         {CharacterSet::cp437, CharacterSet::latin1, CharacterSet::ascii}) {
        for (int glyph = 0; glyph < 256; ++glyph) {
            const std::string out = sent(characters, kXtermLines, static_cast<std::uint8_t>(glyph));
            SCOPED_TRACE(std::to_string(static_cast<int>(characters)) + " glyph " +
                         std::to_string(glyph));
            std::string shown = out;
            if (shown.starts_with("\x1b(0") && shown.ends_with("\x1b(B")) {
                shown = shown.substr(3, shown.size() - 6);
            }
            ASSERT_EQ(shown.size(), 1u) << out;
            const auto byte = static_cast<unsigned char>(shown[0]);
            EXPECT_GE(byte, 0x20);
            EXPECT_NE(byte, 0x7F);
            if (characters != CharacterSet::cp437) {
                EXPECT_FALSE(byte >= 0x80 && byte < 0xA0);
            }
            if (characters == CharacterSet::ascii) {
                EXPECT_LT(byte, 0x80);
            }
        }
    }
}

// Each glyph goes out in the set it needs, the switch right before the first glyph of the other
// set: blanks and capitals too go out in ASCII (st shows a C in line drawing as an arrow, mlterm
// a blank as an empty box), and lines that follow each other share one switch.
TEST(GlyphEncodingTest, LineDrawingIsSwitchedBeforeTheFirstGlyphOfTheOtherSet) {
    GlyphEncoding encoding(CharacterSet::ascii, kXtermLines);
    std::string out;
    for (int glyph : {0xDA, 0xC4, int{' '}, int{'A'}, 0xBF, int{'a'}, 0xC4, int{'C'}}) {
        encoding.append(out, static_cast<std::uint8_t>(glyph));
    }
    encoding.endLineDrawing(out);
    EXPECT_EQ(out, "\x1b(0lq\x1b(B A\x1b(0k\x1b(Ba\x1b(0q\x1b(BC");
}

}  // namespace
}  // namespace obc::test
