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
    EXPECT_NE(run.standardError, "");
    EXPECT_EQ(run.standardOutput, "");
}

struct ArgumentCase {
    const char* argument;
    int exitCode;
    bool answersOnStandardOutput;  // else on standard error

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
    EXPECT_NE(answer, "");
    EXPECT_EQ(other, "");
    EXPECT_EQ(session.output(), "") << "bytes were sent to the terminal";
    EXPECT_EQ(leftChanged(session), "");
}

INSTANTIATE_TEST_SUITE_P(Given, Arguments,
                         ::testing::Values(ArgumentCase{"--help", 0, true},
                                           ArgumentCase{"--version", 0, true},
                                           ArgumentCase{"--colour", 2, false},
                                           ArgumentCase{"extra", 2, false}),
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
