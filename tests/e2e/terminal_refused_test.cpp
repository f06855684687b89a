#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_checks.hpp"

namespace obc::test {
namespace {

// A terminal of a type nothing tells about is refused at once: a message on standard error,
// status 1, and not one byte to the terminal. (One that cannot place the cursor gets the plain
// mode: tests/e2e/plain_mode_test.cpp.)
TEST(TerminalRefused, ATerminalOfNoKnownTypeIsLeftUntouched) {
    struct Case {
        const char* term;
        const char* message;
    };
    const Case cases[] = {
        {"TERM=no-such-terminal",
         "obc-appgen: the terminal type \"no-such-terminal\" is not in the terminal database; set "
         "TERM to this terminal's type\n"},
        {"", "obc-appgen: the terminal's type is not known (TERM is not set)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        SessionOptions options;
        options.separateOutputStreams = true;
        options.environment = {"LANG=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=/nonexistent"};
        if (*c.term != '\0') {
            options.environment.push_back(c.term);
        }
        PtySession session(options);
        const auto status = session.waitForEnd();
        ASSERT_TRUE(status) << "still running";
        EXPECT_TRUE(status->exited() && status->exitCode() == 1) << status->describe();
        EXPECT_EQ(session.standardError(), c.message);
        EXPECT_EQ(session.standardOutput(), "");
        EXPECT_EQ(session.output(), "") << "bytes sent to the terminal";
        EXPECT_EQ(leftChanged(session), "");
    }
}

}  // namespace
}  // namespace obc::test
