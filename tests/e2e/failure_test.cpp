#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_checks.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The report line between its line breaks: the message, the module as 8 characters, and the
// failing step's location as two groups of four upper-case hex digits.
std::string reportPattern(std::string_view message) {
    return std::string(message) + " in module .{8} at address [0-9A-F]{4}:[0-9A-F]{4}";
}

// Chooses Distro and answers its twelve questions, the initials as given and the name "Jo Tester".
void fillDistroForm(PtySession& session, std::string_view initials) {
    ASSERT_TRUE(waitsToShowSelector(session));
    session.press(keys::kEnter);
    ASSERT_TRUE(waitsToShow(session, 2, 1, kDistroFormTitle));
    const std::vector<std::string_view> answers = {"Jo Tester", "", initials, "", "", "",
                                                   "",          "", "",       "", "", ""};
    for (std::string_view answer : answers) {
        session.type(answer);
        session.press(keys::kEnter);
    }
}

struct FailureCase {
    const char* name;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
    std::string_view initials;
    std::string_view message;
    // A read-only file put in the way before the run, empty for none; it must stay unchanged.
    std::string_view readOnlyFile;
};

constexpr std::string_view kOldContent = "old content\r\n";

const FailureCase kFailureCases[] = {
    {"MissingDirectory", "nodir/x", "Path not found", ""},
    {"ReadOnlyFile", "ro", "Path/File access error", "RO.APP"},
};

class RedirectedFailure : public ::testing::TestWithParam<FailureCase> {};

// With standard output a file, the report goes there byte for byte and no key is awaited: the
// program ends after the last answer by itself, with status 255 and the terminal given back.
TEST_P(RedirectedFailure, ReportsToTheFileAndEndsWithoutAKey) {
    const FailureCase& c = GetParam();
    ScratchDir outside;
    SessionOptions options;
    options.standardOutputFile = outside.path() / "out.txt";
    PtySession session(options);
    const std::filesystem::path blocker = session.workingDirectory() / c.readOnlyFile;
    if (!c.readOnlyFile.empty()) {
        writeFile(blocker, kOldContent);
        ::chmod(blocker.c_str(), 0444);
    }
    ASSERT_NO_FATAL_FAILURE(fillDistroForm(session, c.initials));
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running after the failure; the screen shows\n"
                        << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 255) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
    const std::string report = readFile(options.standardOutputFile);
    EXPECT_TRUE(std::regex_match(report, std::regex("\r\n" + reportPattern(c.message) + "\r\n")))
        << report;
    EXPECT_EQ(session.output().find(kHitAnyKey), std::string::npos) << "a key was asked for";
    if (!c.readOnlyFile.empty()) {
        EXPECT_EQ(readFile(blocker), kOldContent);
    }
}

INSTANTIATE_TEST_SUITE_P(Failure, RedirectedFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& p) { return std::string(p.param.name); });

// On the terminal, the report stands on the colour screen at the cursor with the key prompt
// below it, and the program waits for a key. After the key the terminal is given back and the
// report is said again on standard error, so that it stays readable on the normal screen.
TEST(TerminalFailure, ReportsOnTheScreenWaitsForAKeyAndRepeatsOnTheNormalScreen) {
    PtySession session;
    ASSERT_NO_FATAL_FAILURE(fillDistroForm(session, "nodir/x"));
    // The last answer leaves the cursor on row 29; the empty line, the report and the empty line
    // before the prompt each scroll rows 1 to 29 up, so the report ends on row 27, the prompt
    // on 29.
    ASSERT_TRUE(waitsToShow(session, 29, 1, kHitAnyKey));
    const PicturePlace place = PicturePlace::in(session.rows(), session.columns());
    const std::string reportRow = session.rowText(place.row(27));
    EXPECT_TRUE(std::regex_match(reportRow, std::regex(reportPattern("Path not found"))))
        << session.screenDump();

    session.idle(3s);  // past the short pause before the key is awaited
    ASSERT_FALSE(session.waitForEnd(0ms)) << "ended without a key";
    session.press("x");
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running after the key; the screen shows\n"
                        << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 255) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
    EXPECT_TRUE(session.shows(reportRow)) << session.screenDump();
}

// The streams redirected in every way a shell can while the program still has its terminal: the
// report is shown on the program's screen before the terminal is given back, and stands on the
// normal screen after the end, whatever standard error and standard output lead to.
TEST(TerminalFailure, TheReportStandsOnTheTerminalWhateverIsRedirected) {
    const struct {
        const char* redirections;
        bool onTheColourScreen;  // standard output is the terminal
    } cases[] = {
        {"</dev/null 2>/dev/null", true},
        {">/dev/null 2>/dev/null", false},
        {"</dev/null >/dev/null 2>&1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirections);
        SessionOptions options;
        options.program = "/bin/sh";
        options.arguments = {"-c", std::string("exec \"$0\" ") + c.redirections, OBC_APPGEN_PATH};
        PtySession session(options);
        ASSERT_NO_FATAL_FAILURE(fillDistroForm(session, "a.b"));
        const auto status = session.waitForEnd();

        ASSERT_TRUE(status) << "still running after the failure; the screen shows\n"
                            << session.screenDump();
        EXPECT_TRUE(status->exited() && status->exitCode() == 255) << status->describe();
        EXPECT_EQ(leftChanged(session), "");
        const std::regex report(reportPattern("Bad file name"));
        const auto standing = session.find("Bad file name in module ");
        ASSERT_TRUE(standing) << session.screenDump();
        EXPECT_TRUE(std::regex_match(session.rowText(standing->first), report))
            << session.rowText(standing->first);

        // The screen as it stood just before the alternate screen was cleared and left.
        const std::string& output = session.output();
        const std::size_t givenBack = output.rfind("\x1b[H\x1b[2J\x1b[?1049l");
        ASSERT_NE(givenBack, std::string::npos);
        VtermScreen before(session.rows(), session.columns());
        before.feed(std::string_view(output).substr(0, givenBack));
        bool shown = false;
        for (int row = 0; row < session.rows(); ++row) {
            shown = shown || std::regex_match(before.rowText(row), report);
        }
        EXPECT_EQ(shown, c.onTheColourScreen);
    }
}

// A completed run replaces a longer file of the same name whole: nothing of the old content is
// left after the new.
TEST(ReplacedFile, HoldsOnlyTheNewContent) {
    PtySession session;
    std::string old;
    for (int line = 0; line < 200; ++line) {
        old += "an older and longer application\r\n";
    }
    writeFile(session.workingDirectory() / "JD.APP", old);
    ASSERT_NO_FATAL_FAILURE(fillDistroForm(session, "jd"));
    ASSERT_TRUE(waitsToShow(session, 8, 19, "JD.APP"));
    session.press(" ");
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    const std::vector<std::string_view> lines = {
        "aPPLYiNG FoR DiSTRo",
        "--------------------------------------",
        "",
        "NAME        :  Jo Tester",
        "",
        "ALIAS       :  ",
        "",
        "ADDRESS     :  ",
        "            :  ",
        "            :  ",
        "",
        "VOICE #     :  ",
        "",
        "BBS NAME    :  ",
        "",
        "BBS/DATA #  :  ",
        "",
        "JOIN oBC?   :  ",
        "",
        "Y R U WORTHY:  ",
        "            :  ",
    };
    std::string expected;
    for (std::string_view line : lines) {
        expected += std::string(line) + "\r\n";
    }
    EXPECT_EQ(readFile(session.workingDirectory() / "JD.APP"), expected);
}

// Under a file-size limit smaller than the application, the write fails as on a full disk: the
// report says so and the program ends by itself, not by the limit's signal.
TEST(FileSizeLimit, IsAFullDiskWithItsReport) {
    ScratchDir outside;
    SessionOptions options;
    options.standardOutputFile = outside.path() / "out.txt";
    options.fileSizeLimit = 100;
    PtySession session(options);
    ASSERT_NO_FATAL_FAILURE(fillDistroForm(session, "jd"));
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 255) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
    const std::string report = readFile(options.standardOutputFile);
    EXPECT_TRUE(std::regex_match(report, std::regex("\r\n" + reportPattern("Disk full") + "\r\n")))
        << report;
}

}  // namespace
}  // namespace obc::test
