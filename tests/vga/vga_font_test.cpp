#include "console/vga/vga_font.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vga/psf_fixture.hpp"

namespace obc {
namespace {

using test::PsfFixture;

VgaFont parse(const std::vector<std::uint8_t>& bytes) {
    return parsePsfFont(bytes, "test.psf");
}

std::string refusal(const std::vector<std::uint8_t>& bytes) {
    try {
        parse(bytes);
    } catch (const FontError& error) {
        return error.what();
    }
    return "(accepted)";
}

struct FontCase {
    const char* name;
    PsfFixture fixture;
    friend void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }
};

class FontFormats : public testing::TestWithParam<FontCase> {};

// Every form yields the 256 glyphs in code page 437 order: by position without a table, by code
// point with one (the fixture stores them reversed there).
TEST_P(FontFormats, GlyphsComeInCodePageOrder) {
    const VgaFont font = parse(GetParam().fixture.bytes());
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0 || byte == 32 || byte == 255) {
            continue;  // blanks: the table cases need not carry them
        }
        ASSERT_EQ(font.glyphs[static_cast<std::size_t>(byte)], test::patternGlyph(byte))
            << "byte " << byte;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Psf, FontFormats,
    testing::Values(FontCase{"psf1", {.psf2 = false}},
                    FontCase{"psf1_512_glyphs", {.psf2 = false, .glyphCount = 512}},
                    FontCase{"psf1_table", {.psf2 = false, .table = true}},
                    FontCase{"psf1_512_table", {.psf2 = false, .table = true, .glyphCount = 512}},
                    FontCase{"psf2", {.psf2 = true}},
                    FontCase{"psf2_table", {.psf2 = true, .table = true}},
                    FontCase{"psf2_300_table", {.psf2 = true, .table = true, .glyphCount = 300}}),
    [](const auto& param) { return std::string(param.param.name); });

// The literal bytes of the first rows of a tiny font reach the glyph unchanged.
TEST(VgaFont, GlyphRowsAreTheFilesBytes) {
    std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x00, 16};
    bytes.resize(4 + 256 * 16, 0);
    bytes[4 + 65 * 16 + 0] = 0x18;
    bytes[4 + 65 * 16 + 15] = 0x81;
    const VgaFont font = parse(bytes);
    EXPECT_EQ(font.glyphs[65][0], 0x18);
    EXPECT_EQ(font.glyphs[65][1], 0x00);
    EXPECT_EQ(font.glyphs[65][15], 0x81);
}

TEST(VgaFont, BlanksNeedNoGlyphInTheTable) {
    PsfFixture fixture{.psf2 = true, .table = true, .missingByte = 255};
    EXPECT_NO_THROW(parse(fixture.bytes()));
    fixture.missingByte = 0;
    EXPECT_NO_THROW(parse(fixture.bytes()));
}

struct RefusalCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string message;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t dropped) {
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

std::vector<RefusalCase> refusalCases() {
    std::vector<std::uint8_t> brokenUtf8 = PsfFixture{.psf2 = true, .table = true}.bytes();
    brokenUtf8[32 + 256 * 16] = 0x80;  // a continuation byte where a character starts
    std::vector<std::uint8_t> hugeCount = PsfFixture{.psf2 = true}.bytes();
    hugeCount[16] = hugeCount[17] = hugeCount[18] = hugeCount[19] = 0xFF;
    return {
        {"empty", {}, "font test.psf is not a PSF font"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "font test.psf is not a PSF font"},
        {"psf1_header_only", {0x36, 0x04, 0x00}, "font test.psf is cut short"},
        {"psf1_glyphs_cut", cut(PsfFixture{}.bytes(), 1), "font test.psf is cut short"},
        {"psf1_table_cut", cut(PsfFixture{.table = true}.bytes(), 1), "font test.psf is cut short"},
        {"psf2_header_cut", cut(PsfFixture{.psf2 = true, .glyphCount = 0}.bytes(), 1),
         "font test.psf is cut short"},
        {"psf2_glyphs_cut", cut(PsfFixture{.psf2 = true}.bytes(), 16),
         "font test.psf is cut short"},
        {"psf2_table_cut", cut(PsfFixture{.psf2 = true, .table = true}.bytes(), 1),
         "font test.psf is cut short"},
        {"psf2_huge_count", hugeCount, "font test.psf is cut short"},
        {"psf2_broken_table", brokenUtf8, "font test.psf has a broken Unicode table"},
        {"psf1_8x14", PsfFixture{.height = 14}.bytes(),
         "font test.psf has glyphs of 8 by 14 pixels; 8 by 16 are needed"},
        {"psf2_8x8", PsfFixture{.psf2 = true, .height = 8}.bytes(),
         "font test.psf has glyphs of 8 by 8 pixels; 8 by 16 are needed"},
        {"psf2_too_few", PsfFixture{.psf2 = true, .glyphCount = 128}.bytes(),
         "font test.psf has 128 glyphs and no Unicode table; 256 in code page 437 order are "
         "needed"},
        {"psf1_lacks_house", PsfFixture{.table = true, .missingByte = 127}.bytes(),
         "font test.psf has no glyph for \xE2\x8C\x82 (U+2302, code page 437 byte 127)"},
        {"psf2_lacks_box", PsfFixture{.psf2 = true, .table = true, .missingByte = 201}.bytes(),
         "font test.psf has no glyph for \xE2\x95\x94 (U+2554, code page 437 byte 201)"},
    };
}

class FontRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(FontRefusals, NameTheFontAndTheFault) {
    EXPECT_EQ(refusal(GetParam().bytes), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Psf, FontRefusals, testing::ValuesIn(refusalCases()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace obc
