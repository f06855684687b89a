#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/windows/palette_sink.hpp"

namespace obc {
namespace {

// The palette the title's credit is faded in: attribute 11 at red 53 of 63.
Palette creditAtFullRed() {
    Palette palette = kVgaPalette;
    palette[11] = {53, 0, 0};
    return palette;
}

// The classic console's colour table as it would be written, COLORREF values (0x00BBGGRR).
TEST(ColourTableSink, WritesTheVgaColoursAndThenEachChangedTable) {
    std::vector<ColourTable> written;
    ColourTableSink sink([&](const ColourTable& table) {
        written.push_back(table);
        return true;
    });
    sink.write(kVgaPalette);
    sink.write(kVgaPalette);  // unchanged: not written again
    sink.write(creditAtFullRed());
    ASSERT_EQ(written.size(), 2u);
    const ColourTable vga = {0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA,
                             0x0055AA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                             0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
    EXPECT_EQ(written[0], vga);
    ColourTable credit = vga;
    credit[11] = 0x0000D7;
    EXPECT_EQ(written[1], credit);
}

TEST(ColourTableSink, ATableTheConsoleRefusedIsWrittenAgain) {
    int calls = 0;
    ColourTableSink sink([&](const ColourTable&) { return ++calls > 1; });
    sink.write(kVgaPalette);
    sink.write(kVgaPalette);
    sink.write(kVgaPalette);
    EXPECT_EQ(calls, 2);
}

// Windows Terminal: OSC 4 on the terminal's own numbering (PC light cyan 11 is its 14), all 16
// entries first, then only what changed; its own palette back at the end.
TEST(TerminalPaletteSink, SendsTheChangedEntriesAndGivesThePaletteBack) {
    std::vector<std::string> sent;
    TerminalPaletteSink sink([&](std::string_view s) { sent.emplace_back(s); });
    sink.giveBack();  // nothing written yet: nothing to give back
    sink.write(kVgaPalette);
    sink.write(creditAtFullRed());
    sink.write(creditAtFullRed());
    sink.giveBack();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(
        sent[0].starts_with("\x1b]4;0;rgb:00/00/00\x1b\\\x1b]4;4;rgb:00/00/aa\x1b\\"
                            "\x1b]4;2;rgb:00/aa/00\x1b\\"))
        << sent[0];
    EXPECT_TRUE(sent[0].ends_with("\x1b]4;15;rgb:ff/ff/ff\x1b\\")) << sent[0];
    EXPECT_NE(sent[0].find("\x1b]4;1;rgb:aa/00/00\x1b\\"), std::string::npos);  // PC red 4
    EXPECT_NE(sent[0].find("\x1b]4;3;rgb:aa/55/00\x1b\\"), std::string::npos);  // PC brown 6
    EXPECT_EQ(sent[1], "\x1b]4;14;rgb:d7/00/00\x1b\\");
    EXPECT_EQ(sent[2], "\x1b]104\x1b\\");
}

}  // namespace
}  // namespace obc
