#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_checks.hpp"
#include "e2e/program_texts.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

struct WholeRunCase {
    const char* name;
    friend void PrintTo(const WholeRunCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string_view> selectorKeys;
    std::string_view formTitle;
    std::vector<std::string_view> answers;  // the third is the initials
    std::string fileName;
    std::string firstLine;
};

class WholeRun : public ::testing::TestWithParam<WholeRunCase> {};

// Each kind from the selector to the end: the file, the name on the closing screen, a key that
// ends the closing pause, and the name said again on standard output once the terminal is back.
TEST_P(WholeRun, LeavesTheFileAndSaysItsName) {
    const WholeRunCase& c = GetParam();
    SessionOptions options;
    options.separateOutputStreams = true;
    PtySession session(options);
    ASSERT_TRUE(waitsToShowSelector(session));
    for (std::string_view k : c.selectorKeys) {
        session.press(k);
    }
    session.press(keys::kEnter);
    ASSERT_TRUE(waitsToShow(session, 2, 1, c.formTitle));
    for (std::string_view answer : c.answers) {
        session.type(answer);
        session.press(keys::kEnter);
    }
    ASSERT_TRUE(waitsToShow(session, 8, 19, c.fileName));
    session.press(" ");
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running after a key in the closing pause; the screen shows\n"
                        << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
    EXPECT_EQ(session.standardOutput(), "obc-appgen: application saved as " + c.fileName + "\n");
    EXPECT_EQ(session.standardError(), "");
    const std::string content = readFile(session.workingDirectory() / c.fileName);
    EXPECT_TRUE(content.starts_with(c.firstLine + "\r\n")) << content;
}

INSTANTIATE_TEST_SUITE_P(
    Kind, WholeRun,
    ::testing::Values(WholeRunCase{"Coder",
                                   {keys::kDown},
                                   kCoderFormTitle,
                                   {"n", "a", "Zx", "C", "", "", "", "a week", "", "r1", "r2"},
                                   "ZX.APP",
                                   "aPPLYiNG FoR CoDeR"},
                      WholeRunCase{"Courier",
                                   {keys::kUp},
                                   kCourierFormTitle,
                                   {"n", "a", "longinitials", "", "", "", "", "yes", "", ""},
                                   "LONGINIT.APP",
                                   "aPPLYiNG FoR CouRieR"}),
    [](const ::testing::TestParamInfo<WholeRunCase>& p) { return std::string(p.param.name); });

// Empty initials: the restart notice, and a key that ends its pause early is the first key the
// new attempt's selector takes.
TEST(WholeRun, EmptyInitialsRestartAndTheCuttingKeyReachesTheNextSelector) {
    PtySession session;
    ASSERT_TRUE(waitsToShowSelector(session));
    session.press(keys::kEnter);
    ASSERT_TRUE(waitsToShow(session, 2, 1, kDistroFormTitle));
    for (std::string_view answer : {"n", "a", ""}) {
        session.type(answer);
        session.press(keys::kEnter);
    }
    ASSERT_TRUE(waitsToShow(session, 4, 1, "ReSTaRTiNG aPP GeNeRaToR"));
    session.press(keys::kEsc);
    EXPECT_TRUE(waitsToShow(session, kSelectorRow, kSelectorColumn, kAbortNotice));
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << session.screenDump();
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(leftChanged(session), "");
    EXPECT_TRUE(std::filesystem::is_empty(session.workingDirectory()));
}

}  // namespace
}  // namespace obc::test
