// Idle probe: the CPU the program uses while it waits, in each of its ways of waiting: the type
// selector's polling loop, readLine waiting for the name, the 5-second restart pause and the
// 2-second abort pause. Side by side with a two-field `dialog --form` where that is installed.

#include <cstdio>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
namespace keys = obc::test::keys;

constexpr Millis kLongWindow = 10s;
constexpr Millis kRestartWindow = 4s;    // inside the 5-second pause, after the notice is drawn
constexpr Millis kAbortWindow = 1500ms;  // inside the 2-second pause

struct Figures {
    std::vector<double> selector, readLine, restartPause, abortPause, dialog;
};

// Picture positions of an 80x30 terminal, counted from 0.

void waitForSelector(PtySession& session) {
    if (!session.waitForText(kSelectorRow - 1, kSelectorColumn - 1, kDistroLine)) {
        fail("no selector", session);
    }
    waitForQuiet(session, 200ms);
}

void measureProgram(Figures& f) {
    PtySession session;
    waitForSelector(session);
    f.selector.push_back(idleCpuPercent(session, kLongWindow));

    session.press(keys::kEnter);
    if (!session.waitForText(1, 0, kDistroFormTitle)) {
        fail("no Distro form", session);
    }
    waitForQuiet(session, 200ms);
    f.readLine.push_back(idleCpuPercent(session, kLongWindow));

    // Name and alias empty, initials empty: the restart notice and its pause.
    for (int answer = 0; answer < 3; ++answer) {
        session.press(keys::kEnter);
    }
    if (!session.waitUntil([&] { return session.shows("ReSTaRTiNG aPP GeNeRaToR"); })) {
        fail("no restart notice", session);
    }
    session.idle(100ms);
    f.restartPause.push_back(idleCpuPercent(session, kRestartWindow));

    waitForSelector(session);
    session.press(keys::kEsc);
    if (!session.waitForText(kSelectorRow - 1, kSelectorColumn - 1, kAbortNotice)) {
        fail("no abort notice", session);
    }
    session.idle(100ms);
    f.abortPause.push_back(idleCpuPercent(session, kAbortWindow));
    if (!session.waitForEnd(10s)) {
        fail("did not end after the abort pause", session);
    }
}

void measureDialog(Figures& f) {
    obc::test::SessionOptions options;
    options.program = "/usr/bin/dialog";
    options.arguments = {
        "--form", "Apply", "10",     "50", "2", "Name:", "1", "1",  "",   "1", "10",
        "30",     "0",     "Alias:", "2",  "1", "",      "2", "10", "30", "0"};
    PtySession session(options);
    waitForQuiet(session, 300ms);
    f.dialog.push_back(idleCpuPercent(session, kLongWindow));
}

void report(const char* state, Millis window, const std::vector<double>& values) {
    std::printf("%-34s %8.4f %% of a core (max %.4f), over %.1f s\n", state, median(values),
                maxOf(values), std::chrono::duration<double>(window).count());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc, argv, 3);
    const bool withDialog = ::access("/usr/bin/dialog", X_OK) == 0;
    Figures f;
    for (int run = 0; run < runs; ++run) {
        measureProgram(f);
        if (withDialog) {
            measureDialog(f);
        }
    }
    std::printf("CPU while waiting, median of %d runs in an 80x30 pty\n", runs);
    report("selector loop (pollKey)", kLongWindow, f.selector);
    report("readLine (the name)", kLongWindow, f.readLine);
    report("restart pause (5 s)", kRestartWindow, f.restartPause);
    report("abort pause (2 s)", kAbortWindow, f.abortPause);
    if (withDialog) {
        report("dialog --form, waiting for a key", kLongWindow, f.dialog);
    }
    return 0;
}
