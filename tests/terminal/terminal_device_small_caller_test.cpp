// A board caller whose terminal reports fewer rows than the picture needs.
#include <gtest/gtest.h>

#include <csignal>

#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "console/program_end.hpp"
#include "console/terminal/terminal_device.hpp"
#include "terminal/terminal_pty.hpp"

namespace obc::test {
namespace {

constexpr std::string_view kCallerQuery = "\x1b[<c\x1b[255;255H\x1b[6n";
constexpr std::string_view kNotice = "Please make this window at least 80x24 (it is 80x23)";
constexpr Time kSecond{1'000'000};

// A picture with an X in its first cell, which stands at row 1, column 1 of the 80 by 30 window.
Screen picture() {
    Screen screen;
    screen.at(1, 1) = {'X', 11};
    return screen;
}

// Colour mode entered on a caller whose terminal answers its first questions with `answer`; the
// picture is shown.
void enterShowing(TerminalDevice& device, TerminalPty& pty, std::string_view answer) {
    std::thread terminal([&] {
        pty.readUntil(kCallerQuery);
        pty.type(answer);
    });
    device.enterColourMode();
    terminal.join();
    device.present(picture(), CursorShape::hidden);
}

// The notice stands while the terminal says 23 rows; a key asks again, and once it says 30 the
// picture is back and the key comes through.
TEST(TerminalDeviceSmallCaller, AKeyOnTheNoticeAsksTheSizeAgain) {
    TerminalPty pty(30, 80);
    TerminalDevice device(pty.slave(), {boardCallerProfile(), false});
    enterShowing(device, pty, "\x1b[<0c\x1b[23;80R");
    EXPECT_NE(pty.readUntil(kNotice).find(kNotice), std::string::npos);

    pty.mark();
    std::thread terminal([&] {
        pty.type("a");
        pty.readUntil(kCallerQuery);
        pty.type("\x1b[<0c\x1b[30;80R");
    });
    const std::optional<KeyEvent> key = device.nextEvent(device.now() + 3 * kSecond);
    terminal.join();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, "a");
    EXPECT_NE(pty.readUntil("X").find("\x1b[H\x1b[1;36mX"), std::string::npos);
}

// A stdio door's pty resized (SIGWINCH) asks the caller's terminal for its size too.
TEST(TerminalDeviceSmallCaller, AResizeAsksTheSizeAgain) {
    TerminalPty pty(30, 80);
    TerminalDevice device(pty.slave(), {boardCallerProfile(), false});
    enterShowing(device, pty, "\x1b[<0c\x1b[23;80R");
    pty.readUntil(kNotice);
    pty.mark();
    std::thread terminal([&] {
        pty.readUntil(kCallerQuery);
        pty.type("\x1b[<0c\x1b[30;80R");
    });
    ::raise(SIGWINCH);
    device.nextEvent(device.now() + kSecond);
    terminal.join();
    EXPECT_NE(pty.readUntil("X").find("\x1b[H\x1b[1;36mX"), std::string::npos);
}

// Esc on the notice ends the run, as an abort from the selector does: also where the report
// leaves no room for the notice at all (0;0, or its fields left out, which mean 1;1).
TEST(TerminalDeviceSmallCaller, EscOnTheNoticeEndsTheRun) {
    for (std::string_view report : {"\x1b[23;80R", "\x1b[0;0R", "\x1b[;R"}) {
        SCOPED_TRACE(report.substr(1));
        TerminalPty pty(30, 80);
        TerminalDevice device(pty.slave(), {boardCallerProfile(), false});
        enterShowing(device, pty, std::string("\x1b[<0c") + std::string(report));
        pty.type("\x1b");
        try {
            device.nextEvent(device.now() + 3 * kSecond);
            ADD_FAILURE() << "the run went on";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        }
    }
}

}  // namespace
}  // namespace obc::test
