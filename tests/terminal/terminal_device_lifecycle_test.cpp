#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <ostream>

#include "console/terminal/terminal_device.hpp"
#include "terminal/terminal_pty.hpp"

namespace obc::test {
namespace {

constexpr std::string_view kAltScreenOn = "\x1b[?1049h";
constexpr std::string_view kAltScreenOff = "\x1b[?1049l";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kCursorShapeReset = "\x1b[0 q";
constexpr std::string_view kAttributesOff = "\x1b[0m";
constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
// The keyboard protocol's flags, the cursor's style (DECRQSS for DECSCUSR), the attributes.
constexpr std::string_view kProtocolQuery = "\x1b[?u\x1bP$q q\x1b\\\x1b[c";
constexpr std::string_view kProtocolPush = "\x1b[>25u";
constexpr std::string_view kProtocolPop = "\x1b[<u";
constexpr std::string_view kGrowRequest = "\x1b[8;30;80t";

TerminalDevice::Options testOptions() {
    return {TerminalProfile{}, false};
}

void expectRaw(const termios& modes) {
    EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(modes.c_iflag & (IXON | ICRNL), 0u);
    EXPECT_EQ(modes.c_cc[VMIN], 1);
    EXPECT_EQ(modes.c_cc[VTIME], 0);
}

TEST(TerminalDeviceLifecycle, ColourModeTakesTheTerminalAndTextModeGivesItBackExactly) {
    TerminalPty pty;
    const termios found = pty.modes();
    TerminalDevice device(pty.slave(), testOptions());

    device.enterColourMode();
    expectRaw(pty.modes());
    const std::string entry = pty.readUntil(kProtocolQuery);
    EXPECT_TRUE(inOrder(entry, {kAltScreenOn, kHideCursor, kPasteOn, kProtocolQuery})) << entry;
    EXPECT_EQ(entry.find("\x1b[8;"), std::string::npos) << "an 80x30 terminal is not resized";

    device.present(Screen{}, CursorShape::hidden);
    pty.mark();
    device.enterTextMode();
    const std::string exit = pty.readUntil(kAltScreenOff);
    EXPECT_TRUE(inOrder(exit, {kPasteOff, kAttributesOff, kShowCursor, kCursorShapeReset,
                               kClearScreen, kAltScreenOff}))
        << exit;
    EXPECT_TRUE(sameModes(pty.modes(), found));

    // Text mode again changes nothing; colour mode can be entered again (the restart).
    pty.mark();
    device.enterTextMode();
    device.enterColourMode();
    expectRaw(pty.modes());
    const std::string again = pty.readUntil(kPasteOn);
    EXPECT_TRUE(inOrder(again, {kAltScreenOn, kHideCursor, kPasteOn})) << again;
    EXPECT_EQ(again.find(kProtocolQuery), std::string::npos) << "the query goes out once";
    EXPECT_EQ(again.find(kAltScreenOff), std::string::npos);
}

TEST(TerminalDeviceLifecycle, DestructorGivesTheTerminalBack) {
    TerminalPty pty;
    const termios found = pty.modes();
    {
        TerminalDevice device(pty.slave(), testOptions());
        device.enterColourMode();
        device.present(Screen{}, CursorShape::insert);
        pty.mark();
    }
    EXPECT_TRUE(inOrder(pty.readUntil(kAltScreenOff), {kShowCursor, kAltScreenOff}));
    EXPECT_TRUE(sameModes(pty.modes(), found));
}

TEST(TerminalDeviceLifecycle, NonTerminalIsRefused) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_THROW(TerminalDevice(fds[0], testOptions()), TerminalUnavailable);
    ::close(fds[0]);
    ::close(fds[1]);
}

// Offered by the terminal's answer, the protocol is pushed; it is popped first at the end and
// pushed again on the next entry without asking again.
TEST(TerminalDeviceLifecycle, KeyboardProtocolIsPushedWhenOfferedAndPoppedFirst) {
    TerminalPty pty;
    TerminalDevice device(pty.slave(), testOptions());
    device.enterColourMode();
    pty.type("\x1b[?0u\x1b[?62;22c");
    device.nextEvent(device.now() + Time{200'000});
    EXPECT_TRUE(inOrder(pty.readUntil(kProtocolPush), {kProtocolQuery, kProtocolPush}));

    pty.mark();
    device.enterTextMode();
    EXPECT_TRUE(inOrder(pty.readUntil(kAltScreenOff), {kProtocolPop, kPasteOff, kAltScreenOff}));

    pty.mark();
    device.enterColourMode();
    const std::string again = pty.readUntil(kProtocolPush);
    EXPECT_TRUE(inOrder(again, {kAltScreenOn, kProtocolPush})) << again;
    EXPECT_EQ(again.find(kProtocolQuery), std::string::npos);
}

// A small terminal whose grow is seen (xterm) is asked once to grow; until it does, the notice
// stands in for the picture. Once it grew, the picture shows, and the end gives the terminal its
// first size back.
TEST(TerminalDeviceLifecycle, SmallTerminalIsAskedToGrowAndGetsItsSizeBack) {
    TerminalPty pty(20, 60);
    TerminalProfile xterm;
    xterm.showsGrow = true;
    TerminalDevice device(pty.slave(), {xterm, false});
    device.enterColourMode();
    EXPECT_NE(pty.readUntil(kGrowRequest).find(kGrowRequest), std::string::npos);

    Screen screen;
    screen.at(1, 1).glyph = 'Q';
    device.present(screen, CursorShape::hidden);
    EXPECT_NE(pty.readUntil("(it is 60x20)").find("(it is 60x20)"), std::string::npos);

    pty.mark();
    pty.resize(30, 80);
    std::raise(SIGWINCH);
    device.pollEvent();
    EXPECT_NE(pty.readUntil("Q").find("Q"), std::string::npos) << "the picture once it fits";

    pty.mark();
    device.enterTextMode();
    const std::string exit = pty.readUntil(kAltScreenOff);
    EXPECT_TRUE(inOrder(exit, {"\x1b[8;20;60t", kAltScreenOff})) << exit;
}

// A terminal that says which cursor style it has (xterm's steady block: DECRQSS answers 2) gets
// that style back at the end, not its default, also from the crash restore; asked on entry
// with the other questions, it costs no wait of its own. The Linux console is not asked.
TEST(TerminalDeviceLifecycle, CursorStyleFoundIsGivenBackAtEveryEnd) {
    constexpr std::string_view kAnswer = "\x1bP1$r2 q\x1b\\\x1b[?62;22c";
    constexpr std::string_view kSteadyBlock = "\x1b[2 q";
    {
        TerminalPty pty;
        TerminalDevice device(pty.slave(), testOptions());
        device.enterColourMode();
        pty.readUntil(kProtocolQuery);
        pty.type(kAnswer);
        device.nextEvent(device.now() + Time{100'000});
        pty.mark();
        device.enterTextMode();
        const std::string exit = pty.readUntil(kAltScreenOff);
        EXPECT_TRUE(inOrder(exit, {kShowCursor, kSteadyBlock, kAltScreenOff})) << exit;
        EXPECT_EQ(exit.find(kCursorShapeReset), std::string::npos) << exit;
    }
    GTEST_FLAG_SET(death_test_style, "fast");
    TerminalPty pty;
    EXPECT_EXIT(
        {
            TerminalDevice device(pty.slave(), testOptions());
            device.enterColourMode();
            pty.type(kAnswer);
            device.nextEvent(device.now() + Time{100'000});
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const std::string crashed = pty.readUntil(kAltScreenOff);
    EXPECT_TRUE(inOrder(crashed, {kProtocolQuery, kSteadyBlock, kAltScreenOff})) << crashed;

    TerminalPty console;
    TerminalDevice device(console.slave(), {colourProfile(ColourModel::linuxConsole), false});
    device.enterColourMode();
    const std::string entry = console.readUntil("\x1b[c");
    EXPECT_NE(entry.find("\x1b[?u\x1b[c"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("\x1bP"), std::string::npos) << entry;
}

// Continued after a stop that someone else made, the device takes its modes again (a shell may
// have set its own meanwhile) and draws the whole picture anew.
TEST(TerminalDeviceLifecycle, ContinuedItTakesItsModesAgainAndRedraws) {
    TerminalPty pty;
    const termios found = pty.modes();
    TerminalDevice device(pty.slave(), testOptions());
    device.enterColourMode();
    Screen screen;
    screen.at(1, 1).glyph = 'Q';
    device.present(screen, CursorShape::hidden);
    pty.readUntil("Q");

    ::tcsetattr(pty.slave(), TCSANOW, &found);
    pty.mark();
    std::raise(SIGCONT);
    device.pollEvent();
    expectRaw(pty.modes());
    EXPECT_NE(pty.readUntil("Q").find('Q'), std::string::npos);
}

// An ending signal is acted on at the next wait: the terminal is given back first.
TEST(TerminalDeviceLifecycle, EndingSignalGivesTheTerminalBackAndEndsTheWait) {
    TerminalPty pty;
    const termios found = pty.modes();
    TerminalDevice device(pty.slave(), testOptions());
    device.enterColourMode();
    pty.mark();

    std::raise(SIGTERM);
    try {
        device.nextEvent(std::nullopt);
        ADD_FAILURE() << "the wait went on after SIGTERM";
    } catch (const TerminalEnded& ended) {
        EXPECT_EQ(ended.signal, SIGTERM);
    }
    EXPECT_NE(pty.readUntil(kAltScreenOff).find(kAltScreenOff), std::string::npos);
    EXPECT_TRUE(sameModes(pty.modes(), found));
}

// An ending signal recorded together with a stop ends the program at once: it is never stopped
// first, to end only once continued. In a child, which a wrong stop leaves stopped.
TEST(TerminalDeviceLifecycle, AnEndingSignalGoesBeforeAStopRecordedWithIt) {
    const pid_t child = ::fork();
    if (child == 0) {
        TerminalPty pty;
        TerminalDevice device(pty.slave(), testOptions());
        device.enterColourMode();
        std::raise(SIGTSTP);
        std::raise(SIGTERM);
        try {
            device.nextEvent(std::nullopt);
        } catch (const TerminalEnded& ended) {
            ::_exit(ended.signal == SIGTERM ? 0 : 2);
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    if (WIFSTOPPED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "stopped before it ended";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// A closed terminal ends the program as a hang-up does, whatever it was doing: waiting with no
// deadline (instead of spinning on a descriptor readable for ever), drawing, or pacing a fade.
TEST(TerminalDeviceLifecycle, HangUpEndsWhateverTheDeviceIsDoing) {
    const struct {
        const char* doing;
        void (*act)(TerminalDevice&);
    } cases[] = {
        {"waiting", [](TerminalDevice& device) { device.nextEvent(std::nullopt); }},
        {"polling", [](TerminalDevice& device) { device.pollEvent(); }},
        {"drawing", [](TerminalDevice& device) { device.present(Screen{}, CursorShape::hidden); }},
        {"fading", [](TerminalDevice& device) { device.presentPalette(Screen{}, 11); }},
    };
    for (const auto& c : cases) {
        TerminalPty pty;
        TerminalDevice device(pty.slave(), testOptions());
        device.enterColourMode();
        pty.hangUp();
        try {
            c.act(device);
            ADD_FAILURE() << c.doing << " went on after the hang-up";
        } catch (const TerminalEnded& ended) {
            EXPECT_EQ(ended.signal, SIGHUP) << c.doing;
        }
    }
}

// A crash ends the program with the prebuilt restore written: modes back, alternate screen left.
struct Crash {
    const char* name;
    friend void PrintTo(const Crash& c, std::ostream* os) { *os << c.name; }
    void (*crash)();
    int signal;
};

class CrashRestore : public ::testing::TestWithParam<Crash> {};

TEST_P(CrashRestore, CrashGivesTheTerminalBackBeforeTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "fast");
    TerminalPty pty;
    const termios found = pty.modes();
    EXPECT_EXIT(
        {
            TerminalDevice device(pty.slave(), testOptions());
            device.enterColourMode();
            GetParam().crash();
        },
        ::testing::KilledBySignal(GetParam().signal), "");
    EXPECT_TRUE(sameModes(pty.modes(), found));
    EXPECT_TRUE(inOrder(pty.readUntil(kAltScreenOff), {kAltScreenOn, kAltScreenOff}));
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashRestore,
                         ::testing::Values(Crash{"abort", [] { std::abort(); }, SIGABRT},
                                           Crash{"terminate", [] { std::terminate(); }, SIGABRT},
                                           Crash{"segfault", [] { std::raise(SIGSEGV); }, SIGSEGV}),
                         [](const ::testing::TestParamInfo<Crash>& crash) {
                             return std::string(crash.param.name);
                         });

}  // namespace
}  // namespace obc::test
