#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/door_steps.hpp"
#include "e2e/program_texts.hpp"
#include "support/fake_board.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCoderFile =
    "aPPLYiNG FoR CoDeR\r\n"
    "--------------------------------------\r\n"
    "\r\n"
    "NAME        :  John Doe\r\n"
    "\r\n"
    "ALIAS       :  Sir Jd\r\n"
    "\r\n"
    "PROGRAMMING :  C\r\n"
    "LANGUAGES   :  asm\r\n"
    "            :  \r\n"
    "            :  \r\n"
    "\r\n"
    "TIME TO CODE\r\n"
    "SMALL LOADER:  2 days\r\n"
    "\r\n"
    "VOICE #     :  555-0100\r\n"
    "\r\n"
    "Y R U WORTHY:  i code\r\n"
    "            :  fast\r\n";

// What the door sent the caller without its telnet commands (IAC and a verb and an option).
std::string telnetData(std::string_view received) {
    std::string data;
    for (std::size_t at = 0; at < received.size(); ++at) {
        if (static_cast<unsigned char>(received[at]) == 0xFF && at + 2 < received.size()) {
            at += 2;
        } else {
            data.push_back(received[at]);
        }
    }
    return data;
}

// A telnet caller whose DOOR32.SYS says ASCII: the whole Coder run told line by line, the echo
// the door's own (it offers to echo), and nothing but text and CR LF on the socket.
TEST(DoorOverSocket, AnAsciiCallersRunIsToldLineByLine) {
    FakeBoard::Options options;
    options.dropFile = {"2",  "@", "38400", "Fake Board 1.0", "17", "John Doe", "Sir Jd", "20",
                        "45", "0", "4"};
    FakeBoard board(options);
    auto told = [&](std::string_view text) {
        return board.waitUntil(
            [&] { return telnetData(board.caller().received()).ends_with(text); });
    };
    ASSERT_TRUE(told("eSC KeY To ABoRT!\r\n")) << board.caller().received();
    board.caller().send(" ");  // Space: the next kind
    ASSERT_TRUE(told("aPPLY FoR CoDeR\r\n"));
    board.caller().send(std::string_view("\r\0", 2));
    ASSERT_TRUE(told("Name:"));
    answerCoderForm(board, "jd");
    ASSERT_TRUE(told("JD.APP\r\n"));
    board.caller().send(" ");
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(telnetData(board.caller().received()),
              "oBSiDiAN CouRieRS PReSeNT\r\n"
              "oBSiDiAN iN '96!\r\n"
              "oBSiDiAN Couriers Application Generator!\r\n"
              "aPPLY FoR DiSTRo\r\n"
              "uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL\r\n"
              "eSC KeY To ABoRT!\r\n"
              "aPPLY FoR CoDeR\r\n"
              "Coder Infoform Name: John Doe\r\n"
              "Alias: Sir Jd\r\n"
              "Initials: (for filename max 8 char.) jd\r\n"
              "Language(s) you program in: C\r\n"
              "Language(s) you program in: asm\r\n"
              "Language(s) you program in:\r\n"
              "Language(s) you program in:\r\n"
              "Length it would take you to code a small intro for a BBS: 2 days\r\n"
              "Phone #, where we can reach u if neccessary: 555-0100\r\n"
              "why do u wish to join oBSiDiAN COURiERS? i code\r\n"
              "why do u wish to join oBSiDiAN COURiERS? fast\r\n"
              "CoDeD bY oBSiDiAN CouRieRS 1996\r\n"
              "oBSiDiAN CouRieRS PReSeNT\r\n"
              "SeND DiS aPP To oNe oF THe HQ, oR To SiLeNT SToRM oR CRiMSON WaRDeN, aSaP!\r\n"
              "oR uPLoaD iT To vELVeT RoaDS @ 555-555-0142\r\n"
              "THe aPP FiLe iS,  JD.APP\r\n");
    EXPECT_EQ(readFile(board.spool() / "Sir_Jd" / "JD.APP"), kCoderFile);
}

// A whole Coder run over a telnet socket, seen by the caller's BBS terminal: the picture cell by
// cell in its 16 colours on black, the file in the caller's folder, and the sysop's log line.
TEST(DoorOverSocket, WholeCoderRunLandsInTheCallersFolder) {
    FakeBoard board;
    ASSERT_TRUE(board.waitForText(kTitleRow - 1, kTitleWordsColumn - 1, kTitleWords))
        << board.caller().screen().rowText(kTitleRow - 1);
    // The selector's frame: full blocks of code page 437 in blue; the title in cyan.
    ASSERT_TRUE(board.waitForText(kSelectorRow - 1, kSelectorColumn - 1, kDistroLine));
    const VtermScreen& screen = board.caller().screen();
    EXPECT_EQ(screen.text(11, 16, 47), [] {
        std::string blocks;
        for (int i = 0; i < 47; ++i) {
            blocks += "█";
        }
        return blocks;
    }());
    EXPECT_EQ(screen.cell(11, 16).foregroundIndex, 4);  // SGR 34: blue
    EXPECT_EQ(screen.cell(kTitleRow - 1, kTitleWordsColumn - 1).foregroundIndex, 6);  // cyan
    EXPECT_EQ(screen.cell(11, 16).background, (Rgb8{0, 0, 0}));
    EXPECT_FALSE(screen.altScreen());

    ASSERT_TRUE(reachesCoderForm(board));
    answerCoderForm(board, "jd");
    ASSERT_TRUE(board.waitForText(7, 18, "JD.APP")) << board.caller().screen().rowText(7);
    board.caller().send(" ");
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(readFile(board.spool() / "Sir_Jd" / "JD.APP"), kCoderFile);
    EXPECT_EQ(namesIn(board.spool()), (Names{"Sir_Jd", "door.log"}));
    ASSERT_EQ(board.logLines().size(), 1U);
    EXPECT_EQ(withoutTime(board.logLines()[0]),
              "node 4 caller Sir_Jd kind Coder file Sir_Jd/JD.APP");
    EXPECT_EQ(board.standardError(), "");
    // At the end the caller's screen is cleared, with nothing sent after it.
    EXPECT_TRUE(board.caller().received().ends_with("\x1b[H\x1b[2J"))
        << board.caller().received().substr(board.caller().received().size() - 40);
    EXPECT_EQ(board.caller().screen().rowText(7), "");
}

TEST(DoorOverSocket, FormColoursAreBlueLabelsAndGreenAnswersOnBlack) {
    FakeBoard board;
    ASSERT_TRUE(reachesCoderForm(board));
    board.typeLine("John Doe");
    ASSERT_TRUE(board.waitForText(4, 32, "John Doe"));
    const VtermScreen& screen = board.caller().screen();
    EXPECT_EQ(screen.text(4, 9, 5), "Name:");
    EXPECT_EQ(screen.cell(4, 9).foregroundIndex, 4);   // blue
    EXPECT_EQ(screen.cell(4, 32).foregroundIndex, 2);  // green
    EXPECT_EQ(screen.cell(4, 32).background, (Rgb8{0, 0, 0}));
    EXPECT_EQ(screen.text(4, 31, 1), "[");
}

// The caller hangs up in the middle of the form: the door is gone at once, no file is left
// (not even a partial or temporary one), and the log says so.
TEST(DoorOverSocket, HangUpMidFormEndsAtOnceWithoutAFile) {
    FakeBoard board;
    ASSERT_TRUE(reachesCoderForm(board));
    board.typeLine("John Doe");
    board.typeLine("Sir Jd");
    board.typeLine("jd");
    board.hangUp();
    const auto status = board.waitForEnd(1000ms);

    ASSERT_TRUE(status) << "still running 1 s after the hang-up";
    EXPECT_TRUE(status->signalled() && status->termSignal() == SIGHUP) << status->describe();
    EXPECT_EQ(namesIn(board.spool() / "Sir_Jd"), Names{});
    ASSERT_EQ(board.logLines().size(), 1U);
    EXPECT_EQ(withoutTime(board.logLines()[0]), "node 4 caller Sir_Jd kind Coder ended: hung up");
}

// SIGTERM (the board's time limit, or its own end) ends the door as it ends the program: the
// caller's screen cleared, then nothing more on the socket, and the end in the log.
TEST(DoorOverSocket, TerminationClearsTheCallersScreenAndSendsNothingAfter) {
    FakeBoard board;
    ASSERT_TRUE(reachesCoderForm(board));
    board.typeLine("John Doe");
    board.waitUntil([] { return false; }, 300ms);  // the door waits for the next key
    ::kill(board.pid(), SIGTERM);
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->signalled() && status->termSignal() == SIGTERM) << status->describe();
    EXPECT_TRUE(board.caller().received().ends_with("\x1b[H\x1b[2J"));
    EXPECT_EQ(namesIn(board.spool() / "Sir_Jd"), Names{});
    ASSERT_EQ(board.logLines().size(), 1U) << board.standardError();
    EXPECT_EQ(withoutTime(board.logLines()[0]), "node 4 caller Sir_Jd kind Coder ended: SIGTERM")
        << board.standardError();
}

// No key for the idle time: a one-line notice, which stays readable for 3 s before the door
// ends, ended by one CR LF.
TEST(DoorOverSocket, IdleLimitEndsTheRunWithANotice) {
    FakeBoard board({.arguments = {"--idle", "0.1"}});
    ASSERT_TRUE(reachesCoderForm(board));
    const auto start = Clock::now();
    ASSERT_TRUE(board.waitForText(0, 0, "No key for 0.1 minutes: back to the board.", 12000ms));
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 5000ms);  // 6 s after the last key, which brought the form
    EXPECT_LT(waited, 9000ms);
    EXPECT_FALSE(board.waitForEnd(2000ms)) << "the notice was not left to be read";
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_TRUE(board.caller().received().ends_with(
        "\x1b[H\x1b[2JNo key for 0.1 minutes: back to the board.\r\n"));
    EXPECT_EQ(namesIn(board.spool() / "Sir_Jd"), Names{});
    ASSERT_EQ(board.logLines().size(), 1U);
    EXPECT_EQ(withoutTime(board.logLines()[0]), "node 4 caller Sir_Jd kind Coder ended: idle");
}

// The caller hangs up while the last words are shown: the door ends at once.
TEST(DoorOverSocket, HangUpDuringTheLastWordsEndsAtOnce) {
    FakeBoard board({.minutesLeft = 0});
    ASSERT_TRUE(board.waitForText(0, 0, "Your time is up: back to the board."));
    board.hangUp();
    const auto status = board.waitForEnd(1000ms);

    ASSERT_TRUE(status) << "still running 1 s after the hang-up";
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
}

// The caller's time on the board, from the drop file: none left means the notice at once.
TEST(DoorOverSocket, NoMinutesLeftEndsTheRunWithANotice) {
    FakeBoard board({.minutesLeft = 0});
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(board.caller().screen().rowText(0), "Your time is up: back to the board.");
    ASSERT_EQ(board.logLines().size(), 1U);
    EXPECT_EQ(withoutTime(board.logLines()[0]), "node 4 caller Sir_Jd kind - ended: time up");
}

// One caller's whole Coder run, the languages' first answer saying who it was; whether it
// reached the closing screen and the door ended.
bool callsThrough(FakeBoard& board, std::string_view initials, std::string_view who) {
    if (!reachesCoderForm(board)) {
        return false;
    }
    for (std::string_view answer :
         std::vector<std::string_view>{"John Doe", "Sir Jd", initials, who}) {
        board.typeLine(answer);
    }
    for (int i = 0; i < 7; ++i) {
        board.typeLine("");
    }
    if (!board.waitForText(7, 18, "JD.APP")) {
        return false;
    }
    board.caller().send(" ");
    return board.waitForEnd().has_value();
}

// A caller's BBS terminal of 25 rows (SyncTERM without its status line) or 24 (with it) shows
// the picture through the view. Its last cell, which would scroll it, is never written: the form
// stays in place from its box's top line down, each answer on its own field's row, the marker of
// rows hidden below one cell left of the corner, and the closing screen alone at the end.
class CallerOfFewRows : public ::testing::TestWithParam<int> {};

TEST_P(CallerOfFewRows, FormStaysInPlaceAndNothingScrolls) {
    const int rows = GetParam();
    FakeBoard board({.rows = rows});
    ASSERT_TRUE(board.waitUntil([&] { return shownRow(board, kDistroLine) >= 0; })) << dump(board);
    board.caller().send(kDown);
    ASSERT_TRUE(board.waitUntil([&] { return shownRow(board, kCoderLine) >= 0; })) << dump(board);
    board.caller().send("\r\0");
    ASSERT_TRUE(board.waitForText(1, 0, kCoderFormTitle)) << dump(board);
    const VtermScreen& screen = board.caller().screen();
    EXPECT_EQ(screen.text(0, 0, 3), "┌──") << dump(board);
    // The marker (code page 437 has its triangle only as a control byte: a v), the corner blank.
    EXPECT_EQ(screen.text(rows - 1, 78, 2), "v ") << dump(board);
    EXPECT_EQ(screen.cell(rows - 1, 78).foregroundIndex, 7);  // light grey

    board.typeLine("John Doe");
    ASSERT_TRUE(board.waitForText(4, 32, "John Doe")) << dump(board);
    EXPECT_EQ(screen.text(4, 9, 5), "Name:");
    EXPECT_EQ(shownRow(board, kCoderFormTitle), 1) << dump(board);
    for (std::string_view answer :
         {"Sir Jd", "jd", "C", "asm", "", "", "2 days", "555-0100", "i code", "fast"}) {
        board.typeLine(answer);
    }
    ASSERT_TRUE(board.waitForText(7, 18, "JD.APP")) << dump(board);
    for (std::string_view leftover : {"Infoform", "Name:", "....", "John Doe", "fast"}) {
        EXPECT_EQ(shownRow(board, leftover), -1) << leftover << "\n" << dump(board);
    }
    board.caller().send(" ");
    ASSERT_TRUE(board.waitForEnd());
    EXPECT_EQ(screen.lastCellScrolls(), 0);
    EXPECT_EQ(readFile(board.spool() / "Sir_Jd" / "JD.APP"), kCoderFile);
}

INSTANTIATE_TEST_SUITE_P(Rows, CallerOfFewRows, ::testing::Values(25, 24),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Rows" + std::to_string(p.param);
                         });

// Two callers on two nodes at once, with the same initials: each file in its own folder.
TEST(DoorOverSocket, TwoCallersAtOnceWithTheSameInitials) {
    const ScratchDir shared;
    FakeBoard first({.alias = "Sir Jd", .boardFolder = shared.path()});
    FakeBoard second({.alias = "Lady Jd", .boardFolder = shared.path()});
    bool firstThrough = false;
    std::thread other([&] { firstThrough = callsThrough(first, "jd", "first"); });
    const bool secondThrough = callsThrough(second, "jd", "second");
    other.join();
    ASSERT_TRUE(firstThrough);
    ASSERT_TRUE(secondThrough);

    const fs::path spool = shared.path() / "applications";
    EXPECT_EQ(namesIn(spool), (Names{"Lady_Jd", "Sir_Jd", "door.log"}));
    EXPECT_NE(readFile(spool / "Sir_Jd" / "JD.APP").find("PROGRAMMING :  first\r\n"),
              std::string::npos);
    EXPECT_NE(readFile(spool / "Lady_Jd" / "JD.APP").find("PROGRAMMING :  second\r\n"),
              std::string::npos);
    EXPECT_EQ(first.logLines().size(), 2U);
}

struct HostileCase {
    const char* name;
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
    std::string alias;
    std::string folder;
};

class HostileName : public ::testing::TestWithParam<HostileCase> {};

// A caller's name never leads their folder out of the spool, hides it or puts controls in it.
TEST_P(HostileName, GivesAFolderInsideTheSpool) {
    const HostileCase& c = GetParam();
    FakeBoard board({.alias = c.alias});
    ASSERT_TRUE(board.waitForText(kSelectorRow - 1, kSelectorColumn - 1, kDistroLine));
    board.caller().send("\x1b");
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(namesIn(board.spool()), (Names{c.folder, "door.log"}));
    EXPECT_EQ(namesIn(board.folder()).size(), 2U);  // the node folder and the spool, nothing else
    ASSERT_EQ(board.logLines().size(), 1U);
    EXPECT_EQ(withoutTime(board.logLines()[0]),
              "node 4 caller " + c.folder + " kind - ended: without a file");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileName,
                         ::testing::Values(HostileCase{"UpAndUp", "../..", "%2E%2E%2F%2E%2E"},
                                           HostileCase{"Controls", "a\x1b[2J\x07", "a%1B%5B2J%07"},
                                           HostileCase{
                                               "Long", std::string(300, 'x'),
                                               std::string(47, 'x') + "~" + "E78DDF9F1BA85555"}));

// Telnet commands between the keys of an answer, Enter as CR LF, and a typed byte 255 (doubled
// by telnet) stored as the answer's byte.
TEST(DoorOverSocket, TelnetCommandsMixedIntoTyping) {
    FakeBoard board;
    ASSERT_TRUE(reachesCoderForm(board));
    board.caller().send(
        std::string("Jo\xff\xf1hn\xff\xfd\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0"
                    " D\xff\xff"
                    "e\r\n",
                    25));
    ASSERT_TRUE(board.waitForText(4, 32, "John D")) << dump(board);
    board.typeLine("Sir Jd");
    board.typeLine("jd");
    for (int i = 0; i < 8; ++i) {
        board.typeLine("");
    }
    ASSERT_TRUE(board.waitForText(7, 18, "JD.APP"));
    board.caller().send(" ");
    ASSERT_TRUE(board.waitForEnd());

    EXPECT_TRUE(readFile(board.spool() / "Sir_Jd" / "JD.APP")
                    .starts_with("aPPLYiNG FoR CoDeR\r\n"
                                 "--------------------------------------\r\n"
                                 "\r\n"
                                 "NAME        :  John D\xff"
                                 "e\r\n"))
        << readFile(board.spool() / "Sir_Jd" / "JD.APP");
    // The door offered echo and go-ahead suppression, and refused the window size.
    EXPECT_EQ(board.caller().commands().substr(0, 9),
              std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfc\x1f"));
}

// Initials that name a directory are refused in a door, and nothing is written anywhere.
TEST(DoorOverSocket, InitialsNamingADirectoryAreRefused) {
    FakeBoard board;
    ASSERT_TRUE(reachesCoderForm(board));
    answerCoderForm(board, "../JD");
    ASSERT_TRUE(board.waitUntil([&] { return shownRow(board, "Hit any key") >= 0; }))
        << dump(board);
    EXPECT_GE(shownRow(board, "Path/File access error in module "), 0) << dump(board);
    board.waitUntil([] { return false; }, 1500ms);  // keys typed before the prompt are dropped
    board.caller().send(" ");
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 255) << status->describe();
    EXPECT_EQ(namesIn(board.spool() / "Sir_Jd"), Names{});
    EXPECT_EQ(namesIn(board.spool()), (Names{"Sir_Jd", "door.log"}));
    EXPECT_FALSE(fs::exists(board.folder() / "JD.APP"));
    EXPECT_EQ(withoutTime(board.logLines().at(0)),
              "node 4 caller Sir_Jd kind Coder ended: the file failed");
}

struct RefusedCase {
    const char* name;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> dropFile;
    std::string message;  // after "obc-appgen: the drop file PATH: "
};

class RefusedDropFile : public ::testing::TestWithParam<RefusedCase> {};

// A drop file the door cannot use: status 1, one line on standard error, nothing to the caller.
TEST_P(RefusedDropFile, EndsWithOneLineAndSendsTheCallerNothing) {
    FakeBoard board({.dropFile = GetParam().dropFile});
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 1) << status->describe();
    EXPECT_EQ(board.caller().received(), "");
    const std::string error = board.standardError();
    EXPECT_TRUE(error.starts_with("obc-appgen: the drop file ")) << error;
    EXPECT_TRUE(error.ends_with("door32.sys: " + GetParam().message + "\n")) << error;
    ASSERT_EQ(board.logLines().size(), 1U);
    EXPECT_TRUE(board.logLines()[0].ends_with(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDropFile,
    ::testing::Values(
        RefusedCase{"Short", {"2", "@", "38400", "Board"}, "DOOR32.SYS of 4 lines (11 expected)"},
        RefusedCase{"Malformed",
                    {"2", "@", "38400", "Board", "1", "A", "B", "20", "many", "1", "4"},
                    "DOOR32.SYS line 9: the minutes left expected"},
        RefusedCase{"NotADropFile",
                    {"hello"},
                    "not a drop file (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF expected)"}));

}  // namespace
}  // namespace obc::test
