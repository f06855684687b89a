#include "console/vga/vga_frame.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/vga/frame_expander.hpp"
#include "vga/psf_fixture.hpp"

namespace obc {
namespace {

VgaFont patternFont() {
    VgaFont font;
    for (int byte = 0; byte < 256; ++byte) {
        font.glyphs[static_cast<std::size_t>(byte)] = test::patternGlyph(byte);
    }
    return font;
}

// A screen with glyphs in several attributes, the credits' attribute 11 among them.
Screen sampleScreen() {
    Screen screen;
    screen.at(1, 1) = {'A', 11};
    screen.at(1, 80) = {219, 4};  // a full block
    screen.at(15, 40) = {'x', 11};
    screen.at(30, 1) = {201, 7};
    screen.at(30, 80) = {' ', 9};  // a blank: background only
    screen.at(2, 2) = {0, 12};
    screen.at(2, 3) = {255, 12};
    return screen;
}

// Every pixel is its glyph's bit in the cell's attribute, background 0 elsewhere.
TEST(VgaFrame, EveryPixelIsItsGlyphBitInItsAttribute) {
    const VgaFont font = patternFont();
    VgaFrame frame(font);
    const Screen screen = sampleScreen();
    frame.draw(screen, CursorShape::hidden);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const Cell& cell = screen.at(y / 16 + 1, x / 8 + 1);
            const bool blank = cell.glyph == ' ' || cell.glyph == 0 || cell.glyph == 255;
            const bool set = (font.glyphs[cell.glyph][static_cast<std::size_t>(y % 16)] &
                              (0x80 >> (x % 8))) != 0;
            ASSERT_EQ(frame.pixel(x, y), !blank && set ? cell.attribute : 0)
                << "pixel " << x << "," << y;
        }
    }
}

// A font with one known glyph, and the pixels it must give, written out.
TEST(VgaFrame, KnownGlyphPixels) {
    VgaFont font;
    font.glyphs['T'] = {0xFF, 0x18, 0x18, 0x18};
    VgaFrame frame(font);
    Screen screen;
    screen.at(2, 3) = {'T', 14};  // pixels x 16 to 23, y 16 to 31
    frame.draw(screen, CursorShape::hidden);
    const std::vector<int> topRow = {0, 14, 14, 14, 14, 14, 14, 14, 14, 0};
    const std::vector<int> stemRow = {0, 0, 0, 0, 14, 14, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(frame.pixel(15 + i, 16), topRow[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(frame.pixel(15 + i, 19), stemRow[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(frame.pixel(15 + i, 20), 0) << i;
    }
}

struct CursorCase {
    const char* name;
    CursorShape shape;
    int firstRow;  // the cell's first pixel row the cursor covers; 16: none
    friend void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }
};

class FrameCursor : public testing::TestWithParam<CursorCase> {};

// The cursor stands at the screen's cursor in the current colour: the two bottom rows, or the
// whole cell in insert mode; the glyph shows above it.
TEST_P(FrameCursor, CoversItsRowsInTheCurrentColour) {
    VgaFont font;
    font.glyphs['I'].fill(0x10);
    VgaFrame frame(font);
    Screen screen;
    screen.at(5, 10) = {'I', 2};
    screen.cursorRow = 5;
    screen.cursorColumn = 10;
    screen.colour = 13;
    frame.draw(screen, GetParam().shape);
    const int left = 72;
    const int top = 64;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int expected = y >= GetParam().firstRow ? 13 : x == 3 ? 2 : 0;
            ASSERT_EQ(frame.pixel(left + x, top + y), expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameCursor,
                         testing::Values(CursorCase{"hidden", CursorShape::hidden, 16},
                                         CursorCase{"overwrite", CursorShape::overwrite, 14},
                                         CursorCase{"insert", CursorShape::insert, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// Moving or hiding the cursor redraws the cell it left.
TEST(VgaFrame, CursorLeavesNothingBehind) {
    VgaFont font;
    VgaFrame frame(font);
    Screen screen;
    screen.cursorRow = 3;
    screen.cursorColumn = 3;
    frame.draw(screen, CursorShape::insert);
    screen.cursorColumn = 4;
    frame.draw(screen, CursorShape::overwrite);
    EXPECT_EQ(frame.pixel(16, 32), 0);
    EXPECT_EQ(frame.pixel(24, 32 + 15), 15);
    frame.draw(screen, CursorShape::hidden);
    EXPECT_EQ(frame.pixel(24, 32 + 15), 0);
}

// Only the cells whose look changed are drawn again; a blank's attribute does not count.
TEST(VgaFrame, RedrawsOnlyChangedCells) {
    const VgaFont font = patternFont();
    VgaFrame frame(font);
    Screen screen = sampleScreen();
    frame.draw(screen, CursorShape::hidden);
    EXPECT_EQ(frame.takeRedrawn().count(), 2400u);  // the first drawing is whole
    frame.draw(screen, CursorShape::hidden);
    EXPECT_EQ(frame.takeRedrawn().count(), 0u);
    screen.at(30, 80).attribute = 3;  // still a blank
    screen.at(10, 10) = {'q', 5};
    screen.palette[11] = {1, 2, 3};  // colours are not the frame's business
    frame.draw(screen, CursorShape::hidden);
    const auto redrawn = frame.takeRedrawn();
    EXPECT_EQ(redrawn.count(), 1u);
    EXPECT_TRUE(redrawn.test(9 * 80 + 9));
}

TEST(FrameExpander, RgbaPixelsScaleSixBitsToEight) {
    Palette palette{};
    palette[0] = {0, 63, 21};
    palette[1] = {42, 1, 32};
    palette[2] = {62, 31, 10};
    const PixelTable table = rgbaPixels(palette);
    const std::uint8_t expected[3][4] = {
        {0, 255, 85, 255}, {170, 4, 130, 255}, {251, 125, 40, 255}};
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &table[i], 4);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4),
                  std::vector<std::uint8_t>(expected[i], expected[i] + 4))
            << "entry " << i;
    }
}

// An expansion at scale 2 into a buffer with a wider pitch, as a window surface has.
struct Expansion {
    static constexpr int kScale = 2;
    static constexpr std::size_t kPitch = 640 * kScale + 7;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kPitch * 480 * kScale, 0xDEAD);
    PixelTarget target() { return {pixels.data(), kPitch, kScale}; }
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * kPitch + static_cast<std::size_t>(x)];
    }
};

// The distinct pixel value of each attribute in a made-up format.
PixelTable distinctPixels(int changedAttribute = -1) {
    PixelTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = 0x1000u + static_cast<std::uint32_t>(i);
    }
    if (changedAttribute >= 0) {
        table[static_cast<std::size_t>(changedAttribute)] = 0x7777;
    }
    return table;
}

TEST(FrameExpander, WritesEveryFramePixelAsASquare) {
    const VgaFont font = patternFont();
    VgaFrame frame(font);
    frame.draw(sampleScreen(), CursorShape::hidden);
    FrameExpander expander;
    Expansion out;
    const auto rect = expander.expand(frame, distinctPixels(), out.target());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->x, 0);
    EXPECT_EQ(rect->y, 0);
    EXPECT_EQ(rect->width, 640);
    EXPECT_EQ(rect->height, 480);
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 1280; ++x) {
            ASSERT_EQ(out.at(x, y), 0x1000u + frame.pixel(x / 2, y / 2)) << x << "," << y;
        }
        ASSERT_EQ(out.at(1280, y), 0xDEADu) << "beyond the picture, row " << y;
    }
}

// A palette write changes exactly the pixels of its attribute, and only the cells that hold it
// are written.
TEST(FrameExpander, PaletteWriteChangesExactlyItsAttributesPixels) {
    const VgaFont font = patternFont();
    VgaFrame frame(font);
    frame.draw(sampleScreen(), CursorShape::hidden);
    FrameExpander expander;
    Expansion out;
    expander.expand(frame, distinctPixels(), out.target());
    const std::vector<std::uint32_t> before = out.pixels;
    std::fill(out.pixels.begin(), out.pixels.end(), 0xDEAD);  // shows what was written
    const auto rect = expander.expand(frame, distinctPixels(11), out.target());
    ASSERT_TRUE(rect);
    // Attribute 11 is at cells (1,1) and (15,40): the rectangle spans them.
    EXPECT_EQ(rect->x, 0);
    EXPECT_EQ(rect->y, 0);
    EXPECT_EQ(rect->width, 40 * 8);
    EXPECT_EQ(rect->height, 15 * 16);
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const int cellRow = y / 32 + 1;
            const int cellColumn = x / 16 + 1;
            const bool creditCell =
                (cellRow == 1 && cellColumn == 1) || (cellRow == 15 && cellColumn == 40);
            const std::uint32_t expected =
                !creditCell ? 0xDEADu
                : frame.pixel(x / 2, y / 2) == 11
                    ? 0x7777u
                    : before[static_cast<std::size_t>(y) * Expansion::kPitch +
                             static_cast<std::size_t>(x)];
            ASSERT_EQ(out.at(x, y), expected) << x << "," << y;
        }
    }
    // Row by row, only the two cells: nothing between them is written.
    const auto& rows = expander.writtenRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ((std::vector<int>{rows[0].x, rows[0].y, rows[0].width, rows[0].height}),
              (std::vector<int>{0, 0, 8, 16}));
    EXPECT_EQ((std::vector<int>{rows[1].x, rows[1].y, rows[1].width, rows[1].height}),
              (std::vector<int>{312, 224, 8, 16}));
    EXPECT_FALSE(expander.expand(frame, distinctPixels(11), out.target()));
    EXPECT_TRUE(expander.writtenRows().empty());
}

TEST(FrameExpander, InvalidateWritesTheWholeTargetAgain) {
    VgaFont font;
    VgaFrame frame(font);
    frame.draw(Screen{}, CursorShape::hidden);
    FrameExpander expander;
    Expansion out;
    expander.expand(frame, distinctPixels(), out.target());
    EXPECT_FALSE(expander.expand(frame, distinctPixels(), out.target()));
    expander.invalidate();
    const auto rect = expander.expand(frame, distinctPixels(), out.target());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->width * rect->height, 640 * 480);
}

}  // namespace
}  // namespace obc
