// Start-up probe: time from fork/exec to the first bytes on the terminal, and peak resident
// memory, of the program in an 80 by 30 pseudo-terminal; side by side with a two-field
// `dialog --form` where that is installed.

#include <sys/stat.h>

#include <cstdio>

#include "probe_support.hpp"

namespace {

using namespace obc::probe;
using obc::test::SessionOptions;

struct Figures {
    std::vector<double> firstOutputMs;
    std::vector<double> firstPictureMs;  // until the screen shows a character
    std::vector<double> peakKb;          // VmHWM just before the end
    std::vector<double> maxRssKb;        // ru_maxrss from wait4, which counts the forked probe too
};

// One run: start, wait for the first bytes, let it draw and wait, read its peak, end it.
void measure(const SessionOptions& options, std::string_view endKey, Figures& figures) {
    PtySession session(options);
    if (!session.waitUntil([&] { return !session.chunks().empty(); }, 10s)) {
        fail("no output", session);
    }
    figures.firstOutputMs.push_back(millisBetween(session.startedAt(), session.chunks()[0].at));
    if (!session.waitUntil([&] { return session.showsAnything(); }, 10s)) {
        fail("nothing shown", session);
    }
    figures.firstPictureMs.push_back(
        millisBetween(session.startedAt(), session.chunks().back().at));
    if (!waitForQuiet(session, 300ms)) {
        fail("never quiet", session);
    }
    session.press(endKey);
    session.idle(200ms);  // the abort pause: everything the program does has been done
    if (const auto peak = peakResidentKb(session.pid())) {
        figures.peakKb.push_back(static_cast<double>(*peak));
    }
    const auto status = session.waitForEnd(10s);
    if (!status) {
        fail("did not end after its end key", session);
    }
    figures.maxRssKb.push_back(static_cast<double>(status->usage.ru_maxrss));
}

void report(const char* name, const Figures& f) {
    std::printf(
        "%-16s first bytes %5.2f ms (max %5.2f)  first glyph %5.2f ms  "
        "peak RSS %5.0f kB (VmHWM)  ru_maxrss %5.0f kB\n",
        name, median(f.firstOutputMs), maxOf(f.firstOutputMs), median(f.firstPictureMs),
        median(f.peakKb), median(f.maxRssKb));
}

SessionOptions dialogForm() {
    SessionOptions options;
    options.program = "/usr/bin/dialog";
    options.arguments = {
        "--form", "Apply", "10",     "50", "2", "Name:", "1", "1",  "",   "1", "10",
        "30",     "0",     "Alias:", "2",  "1", "",      "2", "10", "30", "0"};
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc, argv, 20);
    const bool withDialog = ::access("/usr/bin/dialog", X_OK) == 0;
    Figures program;
    Figures dialog;
    // Interleaved, so that both see the same state of the machine.
    for (int run = 0; run < runs; ++run) {
        // The program is quiet in the selector only after its title fade; Esc ends it.
        measure(SessionOptions{}, obc::test::keys::kEsc, program);
        if (withDialog) {
            measure(dialogForm(), obc::test::keys::kEsc, dialog);
        }
    }
    std::printf("start-up, median of %d runs in an 80x30 pty\n", runs);
    report("obc-appgen", program);
    if (withDialog) {
        report("dialog --form", dialog);
        std::printf("ratio obc-appgen / dialog: first output %.2f, peak RSS %.2f\n",
                    median(program.firstOutputMs) / median(dialog.firstOutputMs),
                    median(program.peakKb) / median(dialog.peakKb));
    } else {
        std::printf("dialog is not installed: no comparison (apt-get install -y dialog)\n");
    }
    return 0;
}
