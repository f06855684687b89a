#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "board/door_steps.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

// ENiGMA's DOOR32.SYS for a socket door (core/dropfile.js): telnet, no handle.
std::vector<std::string> enigmaDoor32() {
    return {"2",   "-1", "115200", "H-Door Test BBS", "1", "Jo Dee", "Sir Jd", "100",
            "546", "1",  "1"};
}

// The caller's run through the board's socket, which the door connects to as ENiGMA's `io:
// socket` asks: the caller's bytes as they are, no telnet from the door, the file in the
// caller's folder.
TEST(DoorOnTheBoardsSocket, WholeCoderRunLandsInTheCallersFolder) {
    FakeBoard board({.dropFile = enigmaDoor32(), .boardPort = true});
    ASSERT_TRUE(reachesCoderForm(board)) << dump(board);
    answerCoderForm(board, "jd");
    ASSERT_TRUE(board.waitForText(7, 18, "JD.APP")) << dump(board);
    board.caller().send(" ");
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(board.caller().commands(), "");
    EXPECT_TRUE(
        readFile(board.spool() / "Sir_Jd" / "JD.APP").starts_with("aPPLYiNG FoR CoDeR\r\n"));
    ASSERT_EQ(board.logLines().size(), 1U);
    EXPECT_EQ(withoutTime(board.logLines()[0]),
              "node 1 caller Sir_Jd kind Coder file Sir_Jd/JD.APP");
}

// The board closes the caller's socket: the door ends at once by the hang-up.
TEST(DoorOnTheBoardsSocket, HangUpEndsAtOnceWithoutAFile) {
    FakeBoard board({.dropFile = enigmaDoor32(), .boardPort = true});
    ASSERT_TRUE(reachesCoderForm(board)) << dump(board);
    board.typeLine("John Doe");
    board.hangUp();
    const auto status = board.waitForEnd(1000ms);

    ASSERT_TRUE(status) << "still running 1 s after the hang-up";
    EXPECT_TRUE(status->signalled() && status->termSignal() == SIGHUP) << status->describe();
    EXPECT_EQ(namesIn(board.spool() / "Sir_Jd"), Names{});
    EXPECT_EQ(withoutTime(board.logLines().at(0)),
              "node 1 caller Sir_Jd kind Coder ended: hung up");
}

// No board listening on the port: the door says so and ends.
TEST(DoorOnTheBoardsSocket, NoBoardOnThePortIsRefused) {
    FakeBoard board({.arguments = {"--board-port", "1"}, .dropFile = enigmaDoor32()});
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 1) << status->describe();
    EXPECT_EQ(board.standardError(),
              "obc-appgen: cannot connect to the board's port 1 on the loopback: Connection "
              "refused\n");
}

constexpr std::string_view kFullBlockUtf8 = "\xe2\x96\x88";
constexpr std::string_view kFullBlockCp437 = "\xdb";

// A telnet caller whose terminal reads UTF-8 is found by the probe and gets UTF-8 both ways: the
// selector's blocks as UTF-8, an accented answer typed in UTF-8 taken as its letter.
TEST(DoorCharacters, AUtf8CallerIsFoundAndServedInUtf8) {
    FakeBoard board({.utf8Terminal = true});
    ASSERT_TRUE(board.waitForText(kSelectorRow - 1, kSelectorColumn - 1, kDistroLine));
    EXPECT_EQ(board.caller().screen().text(11, 16, 3), "███");
    EXPECT_NE(board.caller().received().find(kFullBlockUtf8), std::string::npos);
    EXPECT_EQ(board.caller().received().find(kFullBlockCp437), std::string::npos);
    ASSERT_TRUE(reachesCoderForm(board)) << dump(board);
    board.typeLine("Jos\xc3\xa9");
    EXPECT_TRUE(board.waitForText(4, 32, "José")) << dump(board);
}

// A caller whose terminal reads code page 437 moves three cells for the probe's three bytes and
// gets code page 437; --caller-charset names the set without a probe.
TEST(DoorCharacters, ACp437CallerGetsCp437AndTheSysopMayNameTheSet) {
    constexpr std::string_view kProbe = "\x1b[H\xe2\x94\x80\x1b[6n";
    {
        FakeBoard board;
        ASSERT_TRUE(reachesCoderForm(board)) << dump(board);
        EXPECT_TRUE(board.caller().received().starts_with(std::string("\xff\xfb\x01\xff\xfb\x03")))
            << board.caller().received().substr(0, 20);
        EXPECT_NE(board.caller().received().find(kProbe), std::string::npos);
        EXPECT_NE(board.caller().received().find(kFullBlockCp437), std::string::npos);
        EXPECT_EQ(board.caller().received().find(kFullBlockUtf8), std::string::npos);
    }
    {
        FakeBoard board({.arguments = {"--caller-charset", "utf-8"}, .utf8Terminal = true});
        ASSERT_TRUE(reachesCoderForm(board)) << dump(board);
        EXPECT_EQ(board.caller().received().find(kProbe), std::string::npos);
        EXPECT_NE(board.caller().received().find(kFullBlockUtf8), std::string::npos);
    }
}

// A caller whose DOOR32.SYS says ASCII (line 10: 0) is told the run line by line in 7-bit ASCII:
// after the telnet offer, the title's lines as text, and no escape sequence nor 8-bit byte.
TEST(DoorCharacters, AnAsciiCallerGetsThePlainMode) {
    std::vector<std::string> lines = door32Lines(7, "John Doe", "Sir Jd");
    lines[9] = "0";
    FakeBoard board({.dropFile = lines});
    ASSERT_TRUE(board.waitUntil([&] {
        return board.caller().received().find("eSC KeY To ABoRT!\r\n") != std::string::npos;
    })) << board.caller().received();
    const std::string& received = board.caller().received();
    EXPECT_TRUE(received.starts_with(std::string("\xff\xfb\x01\xff\xfb\x03") +
                                     "oBSiDiAN CouRieRS PReSeNT\r\n"))
        << received.substr(0, 60);
    const std::string data = received.substr(6);
    EXPECT_EQ(data.find('\x1b'), std::string::npos) << data;
    EXPECT_EQ(std::count_if(data.begin(), data.end(), [](char c) { return (c & 0x80) != 0; }), 0)
        << data;
}

}  // namespace
}  // namespace obc::test
