#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>

#include "console/terminal/terminal_device.hpp"
#include "terminal/terminal_pty.hpp"

namespace obc::test {
namespace {

constexpr std::string_view kCallerQuery = "\x1b[<c\x1b[255;255H\x1b[6n";
constexpr std::string_view kPaletteReset = "\x1b]104\x1b\\";
constexpr std::string_view kClearAtEnd = "\x1b[H\x1b[2J";

// A BBS terminal that can set its palette (feature 3), and one that cannot; both of 30 rows.
constexpr std::string_view kWithPalette = "\x1b[<0;1;2;3;4;5;6;7c\x1b[30;80R";
constexpr std::string_view kWithoutPalette = "\x1b[<0;1;2c\x1b[30;80R";

// Enters colour mode on a caller's terminal that answers its questions with `answer`.
void enterAnswering(TerminalDevice& device, TerminalPty& pty, std::string_view answer) {
    std::thread terminal([&] {
        pty.readUntil(kCallerQuery);
        pty.type(answer);
    });
    device.enterColourMode();
    terminal.join();
}

// A picture of a light cyan Q (attribute 11, whose palette entry the fades change), an e acute
// and a double line.
Screen callerPicture() {
    Screen screen;
    screen.at(1, 1) = {'Q', 11};
    screen.at(1, 2) = {130, 11};
    screen.at(1, 3) = {205, 11};
    return screen;
}

void expectNothingABbsTerminalMisreads(const std::string& bytes) {
    for (std::string_view unknown :
         {"\x1b[?1049", "\x1b[?u", "\x1b[?2004", "\x1b[8;", " q", "\x1b[38;", "\x1b[48;"}) {
        EXPECT_EQ(bytes.find(unknown), std::string::npos) << "sent " << unknown;
    }
}

TEST(TerminalDeviceCaller, PaletteWritesWhereTheTerminalTakesThem) {
    TerminalPty pty(30, 80);
    TerminalDevice device(pty.slave(), {boardCallerProfile(), false});
    enterAnswering(device, pty, kWithPalette);
    Screen screen = callerPicture();
    device.present(screen, CursorShape::hidden);
    const std::string entry = pty.readUntil("\xCD");
    EXPECT_TRUE(inOrder(
        entry, {"\x1b[?25l", kCallerQuery, "\x1b[0;40m\x1b[2J", "\x1b[H\x1b[1;36mQ\x82\xCD"}))
        << entry;

    // A fade step is one write of palette entry 14 (light cyan in ANSI order), nothing redrawn.
    pty.mark();
    screen.palette[11] = {63, 0, 0};
    device.presentPalette(screen, 11);
    const std::string step = pty.readUntil("\x1b\\");
    EXPECT_EQ(step, "\x1b]4;14;rgb:ff/00/00\x1b\\");

    pty.mark();
    device.present(screen, CursorShape::overwrite);
    device.enterTextMode();
    const std::string exit = pty.readUntil(kClearAtEnd);
    EXPECT_TRUE(inOrder(exit, {"\x1b[?25h", kPaletteReset, "\x1b[0m", kClearAtEnd})) << exit;
    expectNothingABbsTerminalMisreads(entry + step + exit);
}

// Where the terminal does not say it takes palette writes, the fades step through the nearest
// of its 16 colours: the cells of that attribute are sent again in the new colour.
TEST(TerminalDeviceCaller, NearestOfSixteenColoursWhereThePaletteIsFixed) {
    TerminalPty pty(30, 80);
    TerminalDevice device(pty.slave(), {boardCallerProfile(), false});
    enterAnswering(device, pty, kWithoutPalette);
    Screen screen = callerPicture();
    device.present(screen, CursorShape::hidden);
    const std::string entry = pty.readUntil("\xCD");

    pty.mark();
    screen.palette[11] = {63, 0, 0};
    device.presentPalette(screen, 11);
    const std::string step = pty.readUntil("\xCD");
    EXPECT_TRUE(inOrder(step, {"\x1b[22;31mQ\x82\xCD"})) << step;

    pty.mark();
    device.enterTextMode();
    const std::string exit = pty.readUntil(kClearAtEnd);
    EXPECT_EQ(exit.find(kPaletteReset), std::string::npos) << exit;
    expectNothingABbsTerminalMisreads(entry + step + exit);
    EXPECT_EQ((entry + step).find("\x1b]"), std::string::npos) << "no palette write";
}

// A feature answer that comes after the size still turns the fades into palette writes, with
// nothing of the picture sent again.
TEST(TerminalDeviceCaller, ALateFeatureAnswerStillBringsPaletteWrites) {
    TerminalPty pty(30, 80);
    TerminalDevice device(pty.slave(), {boardCallerProfile(), false});
    enterAnswering(device, pty, "\x1b[30;80R");
    Screen screen = callerPicture();
    device.present(screen, CursorShape::hidden);
    pty.readUntil("\xCD");

    pty.type("\x1b[<0;3c");
    device.nextEvent(device.now() + Time{100'000});
    pty.mark();
    screen.palette[11] = {63, 0, 0};
    device.presentPalette(screen, 11);
    EXPECT_EQ(pty.readUntil("\x1b\\"), "\x1b]4;14;rgb:ff/00/00\x1b\\");
    pty.mark();
    device.enterTextMode();
    EXPECT_TRUE(inOrder(pty.readUntil(kClearAtEnd), {kPaletteReset, kClearAtEnd}));
}

// The size comes from the cursor position report, not from the pty's own size: at 80 by 24 the
// picture's row 25 is hidden below the view (its marker, the triangle down, is a "v" for a board
// caller, in column 79 of row 24: column 80 is the last cell, which would scroll a BBS terminal),
// at 80 by 25 it is shown.
TEST(TerminalDeviceCaller, SizeIsTheReportedOneOr80By25WithoutAnAnswer) {
    Screen picture = callerPicture();
    picture.at(25, 1) = {'Z', 11};
    {
        TerminalPty pty(30, 80);
        TerminalDevice device(pty.slave(), {boardCallerProfile(), false});
        enterAnswering(device, pty, "\x1b[<0c\x1b[24;80R");
        device.present(picture, CursorShape::hidden);
        const std::string shown = pty.readUntil("\x1b[24;79H");
        EXPECT_TRUE(inOrder(shown, {"\x1b[24;79H", "v"})) << shown;
        EXPECT_EQ(shown.find("\x1b[24;80H"), std::string::npos) << shown;
        EXPECT_EQ(shown.find('Z'), std::string::npos) << shown;
    }
    TerminalPty pty(30, 80);
    TerminalDevice device(pty.slave(), {boardCallerProfile(), false});
    device.enterColourMode();  // nothing answers: given up after a second
    device.present(picture, CursorShape::hidden);
    const std::string shown = pty.readUntil("Z");
    EXPECT_NE(shown.find("\x1b[25H"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[24;80H"), std::string::npos) << shown;
}

}  // namespace
}  // namespace obc::test
