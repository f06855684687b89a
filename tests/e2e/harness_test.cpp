#include <gtest/gtest.h>

#include <csignal>

#include "e2e/e2e_checks.hpp"

namespace obc::test {
namespace {

// The lifecycle tests pass only if the harness sees a terminal left changed: a program that
// leaves it raw, on the alternate screen, with the cursor hidden and colours on must be caught.
TEST(Harness, NoticesATerminalLeftChanged) {
    SessionOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c",
                         "stty raw -echo; printf '\\033[?1049h\\033[?25l\\033[1;31mleft'; "
                         "sleep 30"};
    PtySession session(options);
    ASSERT_TRUE(session.waitUntil([&] { return session.shows("left"); })) << session.screenDump();
    session.sendSignal(SIGTERM);
    ASSERT_TRUE(session.waitForEnd());

    const std::string changes = leftChanged(session);
    for (const char* expected : {"c_lflag", "ECHO off", "ICANON off", "alternate screen",
                                 "cursor hidden", "SGR left on: bold", "foreground colour"}) {
        EXPECT_NE(changes.find(expected), std::string::npos) << expected << " in\n" << changes;
    }
}

}  // namespace
}  // namespace obc::test
