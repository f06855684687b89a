// Start-up probe: time from fork/exec to the first bytes on the terminal, and peak resident
// memory, of the program in an 80 by 30 pseudo-terminal; side by side with the floor, a static C
// program that only writes "hello" to the terminal, and with a two-field `dialog --form` where
// that is installed. Further arguments after the number of runs are other builds of the program
// (linked another way, say), measured in the same run.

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

// One program the probe starts, with the key that ends it.
struct Subject {
    std::string name;
    SessionOptions options;
    std::string_view endKey;
    Figures figures;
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
        "%-20s first bytes %5.2f ms (max %5.2f)  first glyph %5.2f ms  "
        "peak RSS %5.0f kB (VmHWM)  ru_maxrss %5.0f kB\n",
        name, median(f.firstOutputMs), maxOf(f.firstOutputMs), median(f.firstPictureMs),
        median(f.peakKb), median(f.maxRssKb));
}

SessionOptions programAt(const std::string& path) {
    SessionOptions options;
    options.program = path;
    return options;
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
    const int runs = runsFromArguments(argc > 2 ? 2 : argc, argv, 20);
    // The floor first; the program is quiet in the selector only after its title fade, and Esc
    // ends it; the floor waits for a line, which Enter ends.
    std::vector<Subject> subjects;
    subjects.push_back(
        {"static C hello", programAt(OBC_HELLO_TTY_PATH), obc::test::keys::kEnter, {}});
    subjects.push_back({"obc-appgen", programAt(OBC_APPGEN_PATH), obc::test::keys::kEsc, {}});
    for (int i = 2; i < argc; ++i) {
        subjects.push_back({argv[i], programAt(argv[i]), obc::test::keys::kEsc, {}});
    }
    const bool withDialog = ::access("/usr/bin/dialog", X_OK) == 0;
    if (withDialog) {
        subjects.push_back({"dialog --form", dialogForm(), obc::test::keys::kEsc, {}});
    }
    // Interleaved, so that all see the same state of the machine.
    for (int run = 0; run < runs; ++run) {
        for (Subject& subject : subjects) {
            measure(subject.options, subject.endKey, subject.figures);
        }
    }
    std::printf("start-up, median of %d runs in an 80x30 pty\n", runs);
    for (const Subject& subject : subjects) {
        report(subject.name.c_str(), subject.figures);
    }
    const Figures& floor = subjects.front().figures;
    for (const Subject& subject : subjects) {
        if (&subject != &subjects.front()) {
            std::printf("ratio %s / static C hello: first output %.2f, peak RSS %.2f\n",
                        subject.name.c_str(),
                        median(subject.figures.firstOutputMs) / median(floor.firstOutputMs),
                        median(subject.figures.peakKb) / median(floor.peakKb));
        }
    }
    if (!withDialog) {
        std::printf("dialog is not installed: no comparison (apt-get install -y dialog)\n");
    }
    return 0;
}
