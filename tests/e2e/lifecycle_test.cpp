#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_checks.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

TEST(Lifecycle, PictureStandsCentredInALargerTerminal) {
    PtySession session(terminalOfSize(40, 100));

    ASSERT_TRUE(waitsToShowSelector(session));
    EXPECT_TRUE(session.altScreen());
    EXPECT_TRUE(waitsToShow(session, kTitleRow, kTitleWordsColumn, kTitleWords));
    EXPECT_TRUE(waitsToShow(session, 20, 33, "oBSiDiAN iN '96!"));
    EXPECT_TRUE(waitsToShow(session, 14, 17, "█│"));
    EXPECT_TRUE(waitsToShow(session, 14, 62, "│█"));
    EXPECT_TRUE(waitsToShow(session, 26, 32, "eSC KeY To ABoRT!"));

    // The colours as the terminal shows them: the selector in green, the slogan at the top of
    // the red ramp, on black.
    const PicturePlace place = PicturePlace::in(session.rows(), session.columns());
    const TerminalCell selector = session.screen().cell(place.row(14), place.column(33));
    const TerminalCell slogan = session.screen().cell(place.row(20), place.column(33));
    EXPECT_EQ(selector.foreground, (Rgb8{0, 170, 0}));
    EXPECT_EQ(slogan.foreground, (Rgb8{215, 0, 0}));
    EXPECT_EQ(slogan.background, (Rgb8{0, 0, 0}));
}

TEST(Lifecycle, EscAbortsAndGivesTheTerminalBack) {
    PtySession session;
    ASSERT_TRUE(waitsToShowSelector(session));

    session.press(keys::kEsc);
    EXPECT_TRUE(waitsToShow(session, kSelectorRow, kSelectorColumn, kAbortNotice));
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running after Esc; the screen shows\n" << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
}

// Keys typed while the title fades are read as they come and wait, in order, for the selector;
// the cursor keys arrive as the escape sequences a terminal sends.
TEST(Lifecycle, KeysTypedDuringTheFadeReachTheSelectorInOrder) {
    PtySession session;
    // Typed once the program has the terminal, as a person does who sees the title begin.
    ASSERT_TRUE(session.waitUntil([&] { return session.altScreen(); })) << session.screenDump();
    session.press(keys::kDown);
    session.idle(100ms);
    session.press(keys::kDown);

    EXPECT_TRUE(waitsToShowSelector(session, kCourierLine));
    session.press(keys::kUp);
    EXPECT_TRUE(waitsToShowSelector(session, kCoderLine));
}

TEST(Lifecycle, TooSmallTerminalShowsANoticeUntilItGrows) {
    PtySession session(terminalOfSize(20, 60));
    ASSERT_TRUE(session.waitUntil([&] { return session.altScreen() && session.showsAnything(); }))
        << session.screenDump();
    session.idle(3s);  // past the title fade: the picture would be complete by now
    EXPECT_FALSE(session.shows("aPPLY") || session.shows("oBSiDiAN")) << session.screenDump();

    session.resize(40, 100);
    EXPECT_TRUE(waitsToShowSelector(session));
    EXPECT_TRUE(waitsToShow(session, kTitleRow, kTitleWordsColumn, kTitleWords));
}

// The Distro form after Enter on the selector: its box, and the name asked at row 4, column 33.
::testing::AssertionResult waitsForDistroForm(PtySession& session) {
    return waitsToShow(session, 2, 1, kDistroFormTitle);
}

// Ctrl-C while an answer is typed ends the program after a key, as a normal end does.
TEST(Lifecycle, CtrlCInAnAnswerEndsAfterAKeyAndGivesTheTerminalBack) {
    PtySession session;
    ASSERT_TRUE(waitsToShowSelector(session));
    session.press(keys::kEnter);
    ASSERT_TRUE(waitsForDistroForm(session));
    session.type("jd");
    session.press(keys::kCtrlC);

    EXPECT_TRUE(waitsToShow(session, kNameRow, kAnswerColumn, "jd" + std::string(kBreak)));
    ASSERT_TRUE(session.waitUntil([&] { return session.shows(kHitAnyKey); }))
        << session.screenDump();
    session.press("x");
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running after the key; the screen shows\n"
                        << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
    EXPECT_TRUE(std::filesystem::is_empty(session.workingDirectory()));
}

// A whole run typed as a person would: the file lands in the working directory, the closing
// screen names it, and the terminal is given back after the closing pause.
TEST(Lifecycle, CompletedRunWritesTheFileAndGivesTheTerminalBack) {
    PtySession session;
    ASSERT_TRUE(waitsToShowSelector(session));
    session.press(keys::kEnter);
    ASSERT_TRUE(waitsForDistroForm(session));
    for (std::string_view answer : {"Jo Tester", "", "jd", "", "", "", "", "", "", "", "", ""}) {
        session.type(answer);
        session.press(keys::kEnter);
    }

    EXPECT_TRUE(waitsToShow(session, 8, 19, "JD.APP"));
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running after the closing screen; the screen shows\n"
                        << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
    const std::string content = readFile(session.workingDirectory() / "JD.APP");
    EXPECT_TRUE(content.starts_with("aPPLYiNG FoR DiSTRo\r\n")) << content;
    EXPECT_NE(content.find("Jo Tester\r\n"), std::string::npos) << content;
}

}  // namespace
}  // namespace obc::test
