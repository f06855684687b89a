// A door's caller, or someone on the board's machine, doing what a door must withstand: a caller
// who never reads, a reset in the middle of a write, a signal while a write waits, folders
// swapped for links while the form is filled.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "board/door_steps.hpp"
#include "support/fake_board.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

// Small buffers on both ends of the socket: a door whose caller reads nothing soon has a full
// way out, and its writes wait.
constexpr int kSmallBuffer = 4096;

// The caller reads until the selector is shown, then stops and types keys that each make the
// door draw (Down), until the door sits in a write that waits for the caller.
::testing::AssertionResult waitsInAWrite(FakeBoard& board) {
    if (!board.waitForText(kSelectorRow - 1, kSelectorColumn - 1, kDistroLine)) {
        return ::testing::AssertionFailure() << "no selector";
    }
    board.caller().stopReading();
    if (!board.waitUntil(
            [&] {
                board.caller().sendNow(kDown);
                return waitsToWrite(board.pid());
            },
            5000ms)) {
        return ::testing::AssertionFailure() << "the door never waited in a write";
    }
    return ::testing::AssertionSuccess();
}

// A caller who types but stops reading: the door's writes fill the socket and wait. The idle
// limit (6 s after the last key the door took, which came before its write began to wait) ends
// the run from inside such a write as it does from a key's wait, within a second of it, and says
// so in door.log.
TEST(DoorCaller, WhoStopsReadingIsEndedByTheIdleLimitInAWrite) {
    FakeBoard board({.arguments = {"--idle", "0.1"}, .socketBuffer = kSmallBuffer});
    ASSERT_TRUE(waitsInAWrite(board));
    const auto blocked = Clock::now();
    const auto status = board.waitForEnd(9000ms);
    const auto waited = Clock::now() - blocked;

    ASSERT_TRUE(status) << "still running 9 s after its write began to wait, with an idle limit "
                           "of 6 s";
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_LT(waited, 7000ms);
    ASSERT_EQ(board.logLines().size(), 1U) << board.standardError();
    EXPECT_EQ(withoutTime(board.logLines()[0]), "node 4 caller Sir_Jd kind - ended: idle");
}

// A caller who floods the door with requests for an option it refuses (IAC DO 99) and reads
// nothing: the refusals never pile up in the way out, the door reads the whole flood, and the
// idle limit ends the run.
TEST(DoorCaller, WhoFloodsRequestsAndNeverReadsIsEndedByTheIdleLimit) {
    FakeBoard board({.arguments = {"--idle", "0.05"}, .socketBuffer = kSmallBuffer});
    const auto start = Clock::now();
    board.caller().stopReading();
    constexpr std::size_t kRequests = 100'000;
    std::atomic<std::size_t> taken{0};
    std::thread flood([&] {
        std::string requests;
        for (std::size_t i = 0; i < 1000; ++i) {
            requests += "\xff\xfd\x63";
        }
        for (std::size_t sent = 0; sent < kRequests / 1000; ++sent) {
            if (!board.sendAll(requests)) {
                return;
            }
            taken += 1000;
        }
    });
    const auto status = board.waitForEnd(6000ms);
    const auto waited = Clock::now() - start;
    if (!status) {
        ::kill(board.pid(), SIGKILL);  // a flood still waiting in a send ends with the door
    }
    flood.join();

    ASSERT_TRUE(status) << "still running 6 s after its start, with an idle limit of 3 s";
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_LT(waited, 4000ms);
    EXPECT_EQ(taken.load(), kRequests);
    ASSERT_EQ(board.logLines().size(), 1U) << board.standardError();
    EXPECT_EQ(withoutTime(board.logLines()[0]), "node 4 caller Sir_Jd kind - ended: idle");
}

// SIGTERM while a write waits for a caller who stopped reading: the signal is acted on once the
// write gives up, the run's line is written, and the door ends by the signal.
TEST(DoorCaller, TerminationWhileAWriteWaitsIsLogged) {
    FakeBoard board({.socketBuffer = kSmallBuffer});
    ASSERT_TRUE(waitsInAWrite(board));
    ::kill(board.pid(), SIGTERM);
    const auto status = board.waitForEnd(1000ms);

    ASSERT_TRUE(status) << "still running 1 s after SIGTERM";
    EXPECT_TRUE(status->signalled() && status->termSignal() == SIGTERM) << status->describe();
    ASSERT_EQ(board.logLines().size(), 1U) << board.standardError();
    EXPECT_EQ(withoutTime(board.logLines()[0]), "node 4 caller Sir_Jd kind - ended: SIGTERM");
}

// The caller's end closed while a write waits for it: the write's own error (EPIPE) is the
// hang-up, never a failure of the terminal, and the door ends by SIGHUP.
TEST(DoorCaller, HangUpDuringAWriteIsAHangUp) {
    FakeBoard board({.socketBuffer = kSmallBuffer});
    ASSERT_TRUE(waitsInAWrite(board));
    board.hangUp();
    const auto status = board.waitForEnd(1000ms);

    ASSERT_TRUE(status) << "still running 1 s after the hang-up";
    EXPECT_TRUE(status->signalled() && status->termSignal() == SIGHUP) << status->describe();
    EXPECT_EQ(board.standardError(), "");
    ASSERT_EQ(board.logLines().size(), 1U);
    EXPECT_EQ(withoutTime(board.logLines()[0]), "node 4 caller Sir_Jd kind - ended: hung up");
}

// A caller whose terminal has 23 rows is asked for a larger window; Esc there ends the run, and
// the run has its line.
TEST(DoorCaller, EscOnTheTooSmallNoticeEndsTheRunWithItsLine) {
    FakeBoard board({.rows = 23});
    const auto noticeShown = [&] {
        for (int row = 0; row < 23; ++row) {
            if (board.caller().screen().rowText(row).find("(it is 80x23)") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(board.waitUntil(noticeShown)) << board.caller().screen().rowText(0);
    board.caller().send("\x1b");
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    ASSERT_EQ(board.logLines().size(), 1U) << board.standardError();
    EXPECT_EQ(withoutTime(board.logLines()[0]),
              "node 4 caller Sir_Jd kind - ended: without a file");
}

struct SwapCase {
    const char* name;
    friend void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }
    // Within the board's folder: renamed to MOVED beside it, and a link to ELSEWHERE put there.
    fs::path swapped;
    fs::path file;  // where the file must land, within the board's folder
    fs::path log;   // the door.log that must get the line
};

class SwappedMidRun : public ::testing::TestWithParam<SwapCase> {};

// The spool and the caller's folder are held open from the start: a swap while the form is
// filled (done here, by another process than the door) changes nothing of where the file and
// the log line go, and nothing lands where the link leads.
TEST_P(SwappedMidRun, FileAndLogStayWhereTheRunBegan) {
    const SwapCase& c = GetParam();
    FakeBoard board;
    ASSERT_TRUE(reachesCoderForm(board));
    board.typeLine("John Doe");
    const fs::path folder = board.folder();
    fs::create_directory(folder / "ELSEWHERE");
    fs::rename(folder / c.swapped, folder / c.swapped.parent_path() / "MOVED");
    fs::create_directory_symlink(folder / "ELSEWHERE", folder / c.swapped);
    for (std::string_view answer :
         {"Sir Jd", "jd", "C", "asm", "", "", "2 days", "555-0100", "i code", "fast"}) {
        board.typeLine(answer);
    }
    ASSERT_TRUE(board.waitForText(7, 18, "JD.APP")) << dump(board);
    board.caller().send(" ");
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_TRUE(readFile(folder / c.file).starts_with("aPPLYiNG FoR CoDeR\r\n"));
    EXPECT_TRUE(fs::is_empty(folder / "ELSEWHERE"));
    const std::string log = readFile(folder / c.log);
    EXPECT_TRUE(log.ends_with(" node 4 caller Sir_Jd kind Coder file Sir_Jd/JD.APP\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwappedMidRun,
    ::testing::Values(SwapCase{"CallersFolder", "applications/Sir_Jd", "applications/MOVED/JD.APP",
                               "applications/door.log"},
                      SwapCase{"Spool", "applications", "MOVED/Sir_Jd/JD.APP", "MOVED/door.log"}));

}  // namespace
}  // namespace obc::test
