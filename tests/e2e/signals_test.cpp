#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "e2e/e2e_checks.hpp"

namespace obc::test {
namespace {

class EndingSignal : public ::testing::TestWithParam<int> {};

// A signal from outside gives the terminal back, and the program then ends by that signal, so
// that whoever started it learns why it ended.
TEST_P(EndingSignal, EndsByTheSignalWithTheTerminalGivenBack) {
    const int signal = GetParam();
    PtySession session;
    ASSERT_TRUE(waitsToShowSelector(session));

    session.sendSignal(signal);
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running after " << sigabbrev_np(signal);
    EXPECT_TRUE(status->signalled() && status->termSignal() == signal) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
}

INSTANTIATE_TEST_SUITE_P(FromOutside, EndingSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& param) { return std::string(sigabbrev_np(param.param)); });

// Suspended, the program leaves the terminal as it found it; resumed, it takes the terminal again
// and draws the whole picture anew.
TEST(Suspend, StopsWithTheTerminalGivenBackAndRedrawsOnResume) {
    PtySession session;
    ASSERT_TRUE(waitsToShowSelector(session));

    session.sendSignal(SIGTSTP);
    const auto stopped = session.waitForStop();
    // The harness's program leads its own session, so a plain SIGTSTP stop would be discarded by
    // the kernel (orphaned process group); the program must stop itself for good.
    ASSERT_TRUE(stopped) << "did not stop on SIGTSTP";
    ASSERT_TRUE(stopped->stopped()) << stopped->describe();
    EXPECT_EQ(leftChanged(session), "");

    session.sendSignal(SIGCONT);
    EXPECT_TRUE(session.waitUntil([&] { return session.altScreen(); }));
    EXPECT_TRUE(waitsToShowSelector(session));
    EXPECT_TRUE(waitsToShow(session, kTitleRow, kTitleWordsColumn, kTitleWords));

    session.press(keys::kEsc);
    const auto status = session.waitForEnd();
    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
}

// A closed terminal window: the program must end soon rather than wait or spin on a dead terminal.
TEST(HangUp, ClosingTheTerminalEndsTheProgram) {
    PtySession session;
    ASSERT_TRUE(waitsToShowSelector(session));

    session.hangUp();
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running after the terminal was closed";
    EXPECT_TRUE(status->signalled() ? status->termSignal() == SIGHUP : status->exited())
        << status->describe();
}

}  // namespace
}  // namespace obc::test
