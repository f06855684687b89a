#include <optional>
#include <ostream>
#include <utility>

#include "console_fixture.hpp"

namespace obc::test {
namespace {

// Where a glyph stands on the screen, if it stands anywhere.
std::optional<std::pair<int, int>> find(const Screen& screen, char glyph) {
    for (int r = 1; r <= Screen::kRows; ++r) {
        for (int c = 1; c <= Screen::kColumns; ++c) {
            if (screen.at(r, c).glyph == static_cast<std::uint8_t>(glyph)) {
                return std::pair{r, c};
            }
        }
    }
    return std::nullopt;
}

struct WrapCase {
    const char* name;
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
    int row, column;                  // where the cursor stands before the write
    int length;                       // the text is "A", then dots, then "Z"
    bool line;                        // writeLine, else writeText
    std::pair<int, int> first, last;  // where "A" and "Z" stand afterwards
    std::pair<int, int> next;         // where the next glyph written goes
    int scrolls;                      // how often the window scrolled
};

class WrapAndScroll : public ConsoleTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapAndScroll, PlacesTextCursorAndScrollsAsTheConsoleDoes) {
    const WrapCase& c = GetParam();
    constexpr int kMarkerRow = 5;
    console.moveCursor(kMarkerRow, 40);
    console.writeText("M");
    std::string text = "A" + std::string(static_cast<std::size_t>(c.length - 2), '.') + "Z";
    console.moveCursor(c.row, c.column);
    c.line ? console.writeLine(text) : console.writeText(text);
    console.writeText("#");

    const Screen& screen = console.screen();
    EXPECT_EQ(find(screen, 'A'), c.first);
    EXPECT_EQ(find(screen, 'Z'), c.last);
    EXPECT_EQ(find(screen, '#'), c.next);
    EXPECT_EQ(find(screen, 'M'), (std::pair{kMarkerRow - c.scrolls, 40}));
}

INSTANTIATE_TEST_SUITE_P(
    Console, WrapAndScroll,
    ::testing::Values(
        WrapCase{"FitsTheRestOfTheRow", 10, 71, 10, false, {10, 71}, {10, 80}, {11, 1}, 0},
        WrapCase{"TooLongForTheRestStartsOnTheNextRow",
                 10,
                 75,
                 10,
                 false,
                 {11, 1},
                 {11, 10},
                 {11, 11},
                 0},
        WrapCase{"LongTextFromColumnOneWraps", 10, 1, 100, false, {10, 1}, {11, 20}, {11, 21}, 0},
        WrapCase{"FullRowLineLeavesNoEmptyRow", 10, 1, 80, true, {10, 1}, {10, 80}, {11, 1}, 0},
        WrapCase{"LineOnRow29Scrolls", 29, 1, 5, true, {28, 1}, {28, 5}, {29, 1}, 1},
        WrapCase{
            "LineOnRow30ScrollsTheWindowNotRow30", 30, 1, 5, true, {30, 1}, {30, 5}, {29, 1}, 1},
        WrapCase{"TooLongOnRow29ScrollsFirst", 29, 75, 10, false, {29, 1}, {29, 10}, {29, 11}, 1},
        WrapCase{"WrapPastRow29Scrolls", 29, 1, 85, false, {28, 1}, {29, 5}, {29, 6}, 1},
        WrapCase{"WrapPastRow30GoesOnAtRow29", 30, 1, 85, false, {30, 1}, {29, 5}, {29, 6}, 1},
        WrapCase{"ShortLineMovesToTheNextRow", 10, 30, 2, true, {10, 30}, {10, 31}, {11, 1}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, EachGlyphReplacesItsCellInTheCurrentColour) {
    console.setColour(4);
    console.writeText("ab");
    console.moveCursor(1, 1);
    console.setColour(9);
    console.writeText(" ");
    EXPECT_EQ(cell(1, 1), (Cell{' ', 9}));
    EXPECT_EQ(cell(1, 2), (Cell{'b', 4}));
}

TEST_F(ConsoleTest, ColourModeStartsBlankWithTheStandardPalette) {
    console.setColour(3);
    console.writeText("x");
    console.setPaletteEntry(1, 63);
    console.enterColourMode();
    EXPECT_EQ(console.screen().rowText(1), std::string(80, ' '));
    EXPECT_EQ(console.screen().colour, 15);
    EXPECT_EQ(console.screen().cursorRow, 1);
    EXPECT_EQ(console.screen().cursorColumn, 1);
    // The 16 standard colours of a PC, 6 bits a component: dark ones at 42, bright ones at 63
    // with 21 for the weaker components, and brown (6) as dark yellow with half its green.
    const Palette standard = {{{0, 0, 0},
                               {0, 0, 42},
                               {0, 42, 0},
                               {0, 42, 42},
                               {42, 0, 0},
                               {42, 0, 42},
                               {42, 21, 0},
                               {42, 42, 42},
                               {21, 21, 21},
                               {21, 21, 63},
                               {21, 63, 21},
                               {21, 63, 63},
                               {63, 21, 21},
                               {63, 21, 63},
                               {63, 63, 21},
                               {63, 63, 63}}};
    EXPECT_EQ(console.screen().palette, standard);
}

TEST_F(ConsoleTest, ClearScreenKeepsPaletteAndColour) {
    console.setColour(2);
    console.setPaletteEntry(11, 53);
    console.moveCursor(7, 9);
    console.writeText("x");
    console.clearScreen();
    EXPECT_EQ(cell(7, 9), Cell{});
    EXPECT_EQ(console.screen().cursorRow, 1);
    EXPECT_EQ(console.screen().cursorColumn, 1);
    EXPECT_EQ(console.screen().colour, 2);
    EXPECT_EQ(console.screen().palette[11], (Rgb6{53, 0, 0}));
}

TEST_F(ConsoleTest, PaletteWritesReachTheDeviceAsTheirOwnFrames) {
    console.setPaletteEntry(11, 1);
    console.setPaletteEntry(3, 5 + 256 * 6 + 65536 * 7);
    ASSERT_EQ(device.paletteWrites().size(), 2u);
    EXPECT_EQ(device.paletteWrites()[0].attribute, 11);
    EXPECT_EQ(device.paletteWrites()[0].colour, (Rgb6{1, 0, 0}));
    EXPECT_EQ(device.paletteWrites()[1].colour, (Rgb6{5, 6, 7}));
    EXPECT_EQ(device.paletteWrites()[1].at - device.paletteWrites()[0].at, ScriptedDevice::kFrame);
}

TEST_F(ConsoleTest, OutOfRangeArgumentsNeverTouchTheGrid) {
#ifndef NDEBUG
    EXPECT_DEATH(console.moveCursor(31, 1), "out of range");
    EXPECT_DEATH(console.setColour(16), "out of range");
    EXPECT_DEATH(console.setPaletteEntry(2, 64), "out of range");
#else
    const Screen before = console.screen();
    console.moveCursor(31, 1);
    console.moveCursor(1, 0);
    console.setColour(16);
    console.setPaletteEntry(16, 1);
    console.setPaletteEntry(2, 64);
    console.writeText("x");
    EXPECT_EQ(console.screen().palette, before.palette);
    EXPECT_EQ(cell(1, 1), (Cell{'x', 15}));
    EXPECT_TRUE(device.paletteWrites().empty());
#endif
}

}  // namespace
}  // namespace obc::test
