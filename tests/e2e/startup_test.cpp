#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "e2e/e2e_checks.hpp"

namespace obc::test {
namespace {

TEST(Startup, WithoutAControllingTerminalEndsAtOnceWithAMessage) {
    const DetachedRun run = runWithoutTerminal({});

    ASSERT_TRUE(run.status) << "still running with no terminal";
    EXPECT_TRUE(run.status->exited() && run.status->exitCode() == 1) << run.status->describe();
#ifdef OBC_HAS_WINDOW  // nor a display to open the window on
    EXPECT_EQ(run.standardError,
              "obc-appgen: no terminal to run on, and no display to open the window on: DISPLAY "
              "is unset\n");
#else
    EXPECT_EQ(run.standardError, "obc-appgen: no terminal to run on: No such device or address\n");
#endif
    EXPECT_EQ(run.standardOutput, "");
}

constexpr const char* kUsageLine =
    "usage: obc-appgen [--plain | --keys] | [--window] [--font FILE] | --door FILE [--spool DIR] "
    "[--idle MINUTES] [--board-port PORT] [--caller-charset cp437|utf-8] [--plain | --keys] | "
    "--help | --version\n";
constexpr const char* kHelpText =
    "usage: obc-appgen [--plain | --keys] | [--window] [--font FILE] | --door FILE [--spool DIR] "
    "[--idle MINUTES] [--board-port PORT] [--caller-charset cp437|utf-8] [--plain | --keys] | "
    "--help | --version\n"
    "\n"
    "The oBSiDiAN Couriers application generator. Run it without arguments on a terminal of at\n"
    "least 80 by 30 characters: choose the position you apply for, fill in the form, and the\n"
    "answers are saved in the current directory as a file named after your initials, with the\n"
    "extension .APP.\n"
    "\n"
    "  --window     show the console in a window of its own, 640 by 480 pixels as on a VGA\n"
    "               display, scaled by a whole factor to fit (Alt-Enter: full screen). With no\n"
    "               terminal but a display, the window opens by itself.\n"
    "  --font FILE  the window's 8 by 16 PSF console font (gzip-compressed or not) in place of\n"
    "               /usr/share/consolefonts/default8x16.psf.gz; implies --window.\n"
    "  --plain      tell the run line by line, for a screen reader, a braille display or a\n"
    "               script: each text on a line of its own, each field's label before its\n"
    "               answer, no cursor movement, colour or picture. Chosen by itself on a\n"
    "               terminal that cannot place the cursor (TERM=dumb), and for a door's\n"
    "               caller whose drop file says ASCII; with --door, for every caller. In the\n"
    "               kind selector Space, + or n go to the next kind, Backspace, - or p back.\n"
    "  --keys       in place of a run, show each key typed as the program reads it, one line a\n"
    "               key (its PC codes and its name), until Esc twice or Ctrl-C; with --door,\n"
    "               for the caller: for finding out what a terminal or a board's caller sends.\n"
    "  --door FILE  run as a door of a bulletin board for the caller that the board's drop file\n"
    "               FILE describes (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF), on the connection it\n"
    "               names; the application lands in the caller's own folder of the spool.\n"
    "  --spool DIR  the door's spool: one folder per caller and the log door.log (default: the\n"
    "               folder applications in the directory the door is started in).\n"
    "  --idle MINUTES\n"
    "               end a door's run after so many minutes without a key (default 10; a\n"
    "               decimal number such as 0.5; 0 for no limit).\n"
    "  --board-port PORT\n"
    "               the door connects to the board's socket for the caller on this port of\n"
    "               the loopback (127.0.0.1 or ::1), in place of the drop file's connection.\n"
    "  --caller-charset cp437|utf-8\n"
    "               the caller's character set, in place of asking the caller's terminal.\n"
    "  --help       show this text.\n"
    "  --version    show the program's version.\n";

struct ArgumentCase {
    const char* argument;
    int exitCode;
    bool answersOnStandardOutput;  // else on standard error
    const char* answer;

    friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.argument; }
};

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

// An argument is answered on the standard streams; the terminal is left alone entirely.
TEST_P(Arguments, AreAnsweredWithoutTouchingTheTerminal) {
    const ArgumentCase& c = GetParam();
    SessionOptions options;
    options.arguments = {c.argument};
    options.separateOutputStreams = true;
    PtySession session(options);
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running; the screen shows\n" << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == c.exitCode) << status->describe();
    const std::string& answer =
        c.answersOnStandardOutput ? session.standardOutput() : session.standardError();
    const std::string& other =
        c.answersOnStandardOutput ? session.standardError() : session.standardOutput();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(other, "");
    EXPECT_EQ(session.output(), "") << "bytes were sent to the terminal";
    EXPECT_EQ(leftChanged(session), "");
}

INSTANTIATE_TEST_SUITE_P(Given, Arguments,
                         ::testing::Values(ArgumentCase{"--help", 0, true, kHelpText},
                                           ArgumentCase{"--version", 0, true, "obc-appgen 1.0.0\n"},
                                           ArgumentCase{"--colour", 2, false, kUsageLine},
                                           ArgumentCase{"extra", 2, false, kUsageLine}),
                         [](const auto& param) {
                             std::string name;
                             for (const char* p = param.param.argument; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) {
                                     name += *p;
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace obc::test
