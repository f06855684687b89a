#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_checks.hpp"
#include "e2e/program_texts.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

// Waits until every text stands somewhere on the terminal; on failure says what it shows.
::testing::AssertionResult waitsToSee(PtySession& session,
                                      const std::vector<std::string_view>& texts) {
    const bool seen = session.waitUntil([&] {
        for (std::string_view text : texts) {
            if (!session.shows(text)) {
                return false;
            }
        }
        return true;
    });
    if (seen) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "not all of";
    for (std::string_view text : texts) {
        failure << " \"" << text << "\"";
    }
    return failure << " on the screen; it shows\n" << session.screenDump();
}

// The cursor stands on the row where a text stands.
::testing::AssertionResult cursorOnRowOf(const PtySession& session, std::string_view text) {
    const auto at = session.find(text);
    if (at && session.screen().cursor().row == at->first) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the cursor is not on the row of \"" << text << "\"\n"
                                         << session.screenDump();
}

// konsole at 80 by 24 (modelled: a request to grow resizes its pty at once, its window stays 24
// rows high) is not asked to grow: the view shows the form from its top with the marker of rows
// hidden below, and the name is typed in sight. xterm itself is asked.
TEST(SmallTerminal, AWindowThatDoesNotGrowIsNotAskedAndShowsTheView) {
    SessionOptions konsole = terminalOfSize(24, 80);
    konsole.growsPtyOnly = true;
    konsole.environment = terminalEnvironment(std::filesystem::temp_directory_path());
    konsole.environment.push_back("KONSOLE_VERSION=230805");
    PtySession session(konsole);
    ASSERT_TRUE(waitsToSee(session, {words(kDistroLine)}));
    session.press(keys::kEnter);
    ASSERT_TRUE(waitsToSee(session, {kDistroFormTitle, "Name:"}));
    session.type("Jo Dee");
    ASSERT_TRUE(waitsToSee(session, {"Name:                 [Jo Dee...."}));
    EXPECT_TRUE(cursorOnRowOf(session, "[Jo Dee"));
    EXPECT_EQ(session.find(kDistroFormTitle)->first, 1) << session.screenDump();
    EXPECT_EQ(session.textAt(23, 79, 1), "▼") << session.screenDump();
    EXPECT_EQ(session.output().find("\x1b[8;30;80t"), std::string::npos) << "no request to grow";
    session.press(keys::kEsc);

    SessionOptions xterm = terminalOfSize(24, 80);
    xterm.environment = terminalEnvironment(std::filesystem::temp_directory_path());
    xterm.environment.push_back("XTERM_VERSION=XTerm(390)");
    PtySession asked(xterm);
    ASSERT_TRUE(waitsToSee(asked, {words(kDistroLine)}));
    EXPECT_NE(asked.output().find("\x1b[8;30;80t"), std::string::npos);
}

struct Asked {
    std::string_view answer;
    std::vector<std::string_view> seen;  // what the terminal shows once the answer is typed
    std::string_view cursorRowOf;        // a text on the answer's row
};

// The whole Coder run typed at 80 by 24: each answer is typed with its label in view and the
// cursor on it, and the file holds exactly the answers.
TEST(SmallTerminal, WholeCoderRunAt80By24) {
    SessionOptions options = terminalOfSize(24, 80);
    options.separateOutputStreams = true;
    PtySession session(options);
    ASSERT_TRUE(
        waitsToSee(session, {words(kDistroLine), "uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL",
                             "eSC KeY To ABoRT!", "oBSiDiAN Couriers Application Generator!"}));
    EXPECT_EQ(session.textAt(0, 79, 1), "▲") << "the credit above is hidden";
    session.press(keys::kDown);
    ASSERT_TRUE(waitsToSee(session, {words(kCoderLine)}));
    session.press(keys::kEnter);

    const std::string_view why = "why do u wish to join oBSiDiAN COURiERS?";
    const std::vector<Asked> asked = {
        {"n", {kCoderFormTitle, "Name:                 [n..."}, "[n..."},
        {"a", {"Alias:                [a..."}, "[a..."},
        {"Zx", {"Initials:             [Zx......]", "max 8 char.)"}, "[Zx..."},
        {"C", {"Language(s) you       [C.......]", "program in:"}, "[C..."},
        {"", {"Language(s) you       [C.......] [........]"}, "[C..."},
        {"", {"program in:"}, "[C..."},
        {"", {"program in:"}, "[C..."},
        {"a week", {"Length it would", "for a BBS:            [a week"}, "[a week"},
        {"555-1234", {"Phone #, where we", "neccessary:           [555-1234"}, "[555-1234"},
        {"r1", {why, "[r1...."}, "[r1...."},
        {"r2", {why, "[r1....", "[r2...."}, "[r2...."},
    };
    for (const Asked& a : asked) {
        SCOPED_TRACE(std::string(a.seen.back()));
        session.type(a.answer);
        ASSERT_TRUE(waitsToSee(session, a.seen));
        EXPECT_TRUE(cursorOnRowOf(session, a.cursorRowOf));
        session.press(keys::kEnter);
    }
    ASSERT_TRUE(waitsToSee(session, {"THe aPP FiLe iS,  ZX.APP"}));
    session.press(" ");
    const auto status = session.waitForEnd();
    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
    EXPECT_EQ(readFile(session.workingDirectory() / "ZX.APP"),
              "aPPLYiNG FoR CoDeR\r\n"
              "--------------------------------------\r\n"
              "\r\n"
              "NAME        :  n\r\n"
              "\r\n"
              "ALIAS       :  a\r\n"
              "\r\n"
              "PROGRAMMING :  C\r\n"
              "LANGUAGES   :  \r\n"
              "            :  \r\n"
              "            :  \r\n"
              "\r\n"
              "TIME TO CODE\r\n"
              "SMALL LOADER:  a week\r\n"
              "\r\n"
              "VOICE #     :  555-1234\r\n"
              "\r\n"
              "Y R U WORTHY:  r1\r\n"
              "            :  r2\r\n");
}

// Shrunk below 24 rows at the selector: an Esc typed while the notice shows does not abort
// unseen; it waits, and aborts once the picture is back.
TEST(SmallTerminal, EscTypedWhileTheNoticeShowsWaitsForThePicture) {
    PtySession session(terminalOfSize(24, 80));
    ASSERT_TRUE(waitsToSee(session, {words(kDistroLine)}));
    session.resize(23, 80);
    ASSERT_TRUE(waitsToSee(session, {"Please make this window at least 80x24 (it is 80x23)"}));
    session.press(keys::kEsc);
    session.idle(2500ms);  // longer than the abort notice's pause
    ASSERT_FALSE(session.ended()) << "aborted unseen";
    EXPECT_TRUE(session.shows("Please make this window")) << session.screenDump();

    session.resize(24, 80);
    EXPECT_TRUE(waitsToSee(session, {words(kAbortNotice)}));
    const auto status = session.waitForEnd();
    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
}

// Shrunk below 80 columns during the form: the notice, and what is typed meanwhile waits,
// in order, until the picture is back; then it fills the answers it was typed for.
TEST(SmallTerminal, KeysTypedWhileTheNoticeShowsWaitForThePicture) {
    PtySession session(terminalOfSize(24, 80));
    ASSERT_TRUE(waitsToSee(session, {words(kDistroLine)}));
    session.press(keys::kEnter);
    ASSERT_TRUE(waitsToSee(session, {kDistroFormTitle}));
    session.resize(24, 70);
    ASSERT_TRUE(waitsToSee(session, {"Please make this window at least 80x24 (it is 70x24)"}));
    session.type("abc");
    session.press(keys::kEnter);
    session.type("de");
    session.idle(300ms);
    EXPECT_TRUE(session.shows("Please make this window")) << session.screenDump();
    EXPECT_FALSE(session.shows("abc"));

    session.resize(24, 80);
    ASSERT_TRUE(
        waitsToSee(session, {"Name:                 [abc...", "Alias:                [de..."}));
    EXPECT_TRUE(cursorOnRowOf(session, "[de..."));
    session.press(keys::kCtrlC);
    ASSERT_TRUE(waitsToSee(session, {"[de*Break*", std::string_view(kHitAnyKey)}));
    session.press(" ");
    const auto status = session.waitForEnd();
    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_TRUE(std::filesystem::is_empty(session.workingDirectory()));
}

// A failure after the last answer at 80 by 25: the report and its prompt stand in the view.
TEST(SmallTerminal, FailureReportAndItsPromptStandInTheView) {
    PtySession session(terminalOfSize(25, 80));
    ASSERT_TRUE(waitsToSee(session, {words(kDistroLine)}));
    session.press(keys::kUp);
    session.press(keys::kEnter);
    ASSERT_TRUE(waitsToSee(session, {kCourierFormTitle}));
    for (std::string_view answer : {"n", "a", "a.b", "", "", "", "", "", "", "last"}) {
        session.type(answer);
        session.press(keys::kEnter);
    }
    ASSERT_TRUE(
        waitsToSee(session, {"[last...", "Bad file name in module", std::string_view(kHitAnyKey)}));
    EXPECT_EQ(session.textAt(0, 79, 1), "▲");
    session.idle(1500ms);  // keys typed during the prompt's short pause are thrown away
    session.press(" ");
    const auto status = session.waitForEnd();
    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 255) << status->describe();
}

}  // namespace
}  // namespace obc::test
