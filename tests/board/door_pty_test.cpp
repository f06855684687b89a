#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_checks.hpp"
#include "support/fake_board.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

// The door started by a board in a terminal of its own (a stdio door in the board's pty, a
// caller's BBS terminal at its far end; or the sysop's own terminal, of xterm's wrap), with the
// drop file in the folder it starts in.
SessionOptions doorSession(const ScratchDir& folder, const std::string& dropName,
                           const std::vector<std::string>& dropLines, Wrap wrap = Wrap::immediate) {
    std::ofstream(folder.path() / dropName, std::ios::binary) << dropFileBytes(dropLines);
    SessionOptions options;
    options.wrap = wrap;
    options.workingDirectory = folder.path();
    options.arguments = {"--door", dropName};
    options.separateOutputStreams = true;
    return options;
}

std::string onlyLogLine(const ScratchDir& folder) {
    const std::string log = readFile(folder.path() / "applications" / "door.log");
    return log.size() > 20 ? log.substr(20) : log;
}

// A DOOR.SYS of 52 lines for a caller on COM1 with `seconds` left.
std::vector<std::string> doorSysLines(const std::string& seconds) {
    std::vector<std::string> lines(52, "");
    lines[0] = "COM1:";
    lines[3] = "2";
    lines[9] = "Jane Roe";
    lines[17] = seconds;
    lines[18] = "0";
    lines[35] = "Janie";
    return lines;
}

// The board's pty closed while the door's write waits for it (the caller's terminal stopped
// reading): the door ends by SIGHUP, and its end is in door.log.
TEST(DoorInTerminal, AHangUpWhileAWriteWaitsIsLogged) {
    const ScratchDir folder;
    PtySession session(doorSession(folder, "DOOR.SYS", doorSysLines("600")));
    ASSERT_TRUE(waitsToShowSelector(session));
    session.stallOutput(true);
    for (int i = 0; !session.blockedInWrite(); ++i) {
        ASSERT_LT(i, 500) << "the door never waited in a write";
        std::string downs;
        for (int key = 0; key < 50; ++key) {
            downs += "\x1b[B";
        }
        session.press(downs);
        session.idle(10ms);
    }
    session.hangUp();
    const auto status = session.waitForEnd(2000ms);

    ASSERT_TRUE(status) << "still running 2 s after the hang-up";
    EXPECT_TRUE(status->signalled() && status->termSignal() == SIGHUP) << status->describe();
    EXPECT_EQ(onlyLogLine(folder), "node 2 caller Janie kind - ended: hung up\n");
}

// The seconds left of a DOOR.SYS end the run with the notice, in the board's terminal: one line
// ended by CR LF as the pty passes it on, left to be read for 3 s.
TEST(DoorInTerminal, TheCallersTimeEndsTheRunWithANotice) {
    const ScratchDir folder;
    PtySession session(doorSession(folder, "DOOR.SYS", doorSysLines("3")));
    ASSERT_TRUE(waitsToShowSelector(session));
    ASSERT_TRUE(session.waitForText(0, 0, "Your time is up: back to the board.", 8000ms));
    const auto ran = Clock::now() - session.startedAt();
    EXPECT_GE(ran, 3000ms);
    EXPECT_LT(ran, 6000ms);
    EXPECT_FALSE(session.waitForEnd(2000ms)) << "the notice was not left to be read";
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_TRUE(session.output().ends_with("\x1b[2JYour time is up: back to the board.\r\n"))
        << session.output().substr(session.output().size() - 50);
    EXPECT_EQ(onlyLogLine(folder), "node 2 caller Janie kind - ended: time up\n");
    EXPECT_EQ(session.standardOutput(), "");
    EXPECT_EQ(session.standardError(), "");
}

// A refusal in a stdio door is on the caller's screen: one line ended by CR LF, left to be read.
TEST(DoorInTerminal, ARefusalStaysReadable) {
    const ScratchDir folder;
    SessionOptions options = doorSession(folder, "DOOR32.SYS", {"hello"});
    options.separateOutputStreams = false;
    PtySession session(options);
    ASSERT_TRUE(session.waitUntil([&] { return session.shows("expected)"); }));
    EXPECT_FALSE(session.waitForEnd(2000ms)) << "the message was not left to be read";
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 1) << status->describe();
    const std::string& output = session.output();
    EXPECT_TRUE(output.starts_with("obc-appgen: the drop file ")) << output;
    EXPECT_TRUE(output.ends_with(
        "DOOR32.SYS: not a drop file (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF expected)\r\n"))
        << output;
    EXPECT_EQ(output.find('\r'), output.size() - 2) << output;
}

// ENiGMA's DOOR32.SYS for a stdio door: telnet, but -1 for the handle, so the door runs in the
// board's pty (core/dropfile.js writes these lines).
TEST(DoorInTerminal, EnigmasStdioDoorRunsInTheBoardsTerminal) {
    const ScratchDir folder;
    PtySession session(doorSession(
        folder, "door32.sys",
        {"2", "-1", "115200", "H-Door Test BBS", "1", "Jo Dee", "Sir Jd", "100", "546", "1", "1"}));
    ASSERT_TRUE(waitsToShowSelector(session)) << session.screenDump();
    EXPECT_FALSE(session.altScreen());  // a board's caller
    session.press(keys::kEsc);
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(onlyLogLine(folder), "node 1 caller Sir_Jd kind - ended: without a file\n");
}

// A caller whose DOOR32.SYS says ASCII (line 10: 0) is told the run line by line in 7-bit ASCII:
// no escape sequence at all, before, during or after the run.
TEST(DoorInTerminal, AnAsciiCallerGetsThePlainMode) {
    const ScratchDir folder;
    PtySession session(doorSession(
        folder, "door32.sys",
        {"2", "-1", "115200", "H-Door Test BBS", "1", "Jo Dee", "Sir Jd", "100", "546", "0", "1"}));
    ASSERT_TRUE(session.waitUntil([&] { return session.output().ends_with("ABoRT!\r\n"); }))
        << session.output();
    session.press(keys::kEsc);
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << session.output();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(session.output(),
              "oBSiDiAN CouRieRS PReSeNT\r\n"
              "oBSiDiAN iN '96!\r\n"
              "oBSiDiAN Couriers Application Generator!\r\n"
              "aPPLY FoR DiSTRo\r\n"
              "uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL\r\n"
              "eSC KeY To ABoRT!\r\n"
              "You aBoRTeD Me!\r\n");
    EXPECT_EQ(onlyLogLine(folder), "node 1 caller Sir_Jd kind - ended: without a file\n");
}

// A DORINFO1.DEF for a local caller (COM0): the sysop's own terminal, given back as found.
TEST(DoorInTerminal, LocalCallerRunsOnTheSysopsTerminal) {
    const ScratchDir folder;
    PtySession session(doorSession(folder, "DORINFO1.DEF",
                                   {"The Board", "Sys", "Op", "COM0", "0 BAUD,N,8,1", "0", "MAX",
                                    "POWER", "Here", "1", "30", "15"},
                                   Wrap::deferred));
    ASSERT_TRUE(waitsToShowSelector(session));
    EXPECT_TRUE(session.altScreen());
    session.press(keys::kEsc);
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
    EXPECT_EQ(onlyLogLine(folder), "node 1 caller MAX_POWER kind - ended: without a file\n");
}

// The board's pty closes mid-form: the door ends at once, without a file.
TEST(DoorInTerminal, HangUpOfTheBoardsTerminalLeavesNoFile) {
    const ScratchDir folder;
    PtySession session(doorSession(folder, "DOOR.SYS", doorSysLines("2000")));
    ASSERT_TRUE(waitsToShowSelector(session));
    session.press(keys::kEnter);
    session.idle(300ms);
    session.type("John Doe");
    session.hangUp();
    const auto status = session.waitForEnd(1000ms);

    ASSERT_TRUE(status) << "still running 1 s after the hang-up";
    EXPECT_TRUE(status->signalled() && status->termSignal() == SIGHUP) << status->describe();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "applications" / "Janie"));
    EXPECT_EQ(onlyLogLine(folder), "node 2 caller Janie kind Distro ended: hung up\n");
}

}  // namespace
}  // namespace obc::test
