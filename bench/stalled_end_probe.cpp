// Stalled-end probe: with the terminal no longer reading (the program sits in a write), how long
// an ending signal takes to end the program, and whether a stop with its continue right behind
// it leaves the program stopped. OBC_PROBE_PROGRAM names another build to measure.

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
using obc::test::SessionOptions;

constexpr Millis kGiveUp = 5s;

SessionOptions options() {
    SessionOptions options;
    if (const char* program = std::getenv("OBC_PROBE_PROGRAM")) {
        options.program = program;
    }
    return options;
}

void blockInWrite(PtySession& session) {
    if (!session.waitForText(13, 27, kDistroLine)) {
        fail("no selector", session);
    }
    session.stallOutput(true);
    for (int i = 0; !session.blockedInWrite(); ++i) {
        if (i == 400) {
            fail("never blocked in a write", session);
        }
        session.resize(30 + i % 2, 80 + i % 7);
        session.idle(10ms);
    }
}

// Whether the program has ended, without reaping it (the session does that).
bool ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Milliseconds from the signal to the end; nothing if it did not end within kGiveUp.
std::optional<double> endAfter(int signal) {
    PtySession session(options());
    blockInWrite(session);
    const Clock::time_point sent = Clock::now();
    session.sendSignal(signal);
    while (!ended(session.pid())) {
        if (Clock::now() - sent > kGiveUp) {
            return std::nullopt;
        }
        ::usleep(200);
    }
    return millisBetween(sent, Clock::now());
}

// Whether the program was left stopped by a stop and a continue taken during a blocked write.
bool leftStopped() {
    PtySession session(options());
    blockInWrite(session);
    session.sendSignal(SIGTSTP);
    session.waitUntil([&] { return !session.signalPending(); }, 2s);
    session.sendSignal(SIGCONT);
    session.stallOutput(false);
    const auto stopped = session.waitForStop(1s);
    return stopped && stopped->stopped();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc, argv, 10);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        std::vector<double> times;
        int stuck = 0;
        for (int run = 0; run < runs; ++run) {
            if (const auto time = endAfter(signal)) {
                times.push_back(*time);
            } else {
                ++stuck;
            }
        }
        std::printf(
            "SIG%-5s to the end, output stalled: median %7.3f ms  max %7.3f ms  "
            "(%d runs, %d still running after %lld ms)\n",
            sigabbrev_np(signal), median(times), maxOf(times), runs, stuck,
            static_cast<long long>(kGiveUp.count()));
    }
    int stopped = 0;
    for (int run = 0; run < runs; ++run) {
        stopped += leftStopped() ? 1 : 0;
    }
    std::printf("SIGTSTP then SIGCONT during a blocked write: left stopped in %d of %d runs\n",
                stopped, runs);
}
