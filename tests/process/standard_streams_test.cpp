#include "process/standard_streams.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace obc {
namespace {

// A new pseudo-terminal's slave end, opened with the given flags; -1 when there is none.
int openPtySlave(int flags) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        return -1;
    }
    const char* name = ::ptsname(master);
    return name != nullptr ? ::open(name, flags) : -1;
}

// In a child that leads a session of its own: standard input is its controlling terminal,
// standard output another terminal, standard error a file. Only the first is the terminal.
TEST(StandardStreams, OnlyTheControllingTerminalIsTheTerminal) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setsid() < 0) {
            ::_exit(100);
        }
        const int controlling = openPtySlave(O_RDWR);  // a session leader's first terminal
        const int other = openPtySlave(O_RDWR | O_NOCTTY);
        const int file = ::open("/dev/null", O_WRONLY);
        if (controlling < 0 || other < 0 || file < 0 || ::dup2(controlling, 0) < 0 ||
            ::dup2(other, 1) < 0 || ::dup2(file, 2) < 0) {
            ::_exit(101);
        }
        const StandardStreams streams = StandardStreams::detect();
        ::_exit((streams.inputIsTerminal ? 1 : 0) | (streams.outputIsTerminal ? 2 : 0) |
                (streams.errorIsTerminal ? 4 : 0));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) >= 100) {
        GTEST_SKIP() << "no pseudo-terminal to test with (" << WEXITSTATUS(status) << ")";
    }
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace obc
