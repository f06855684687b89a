// Paste probe: the peak resident memory of the program while a 100 kB paste comes in, beside the
// same program idle. The paste (bracketed, as a terminal sends it, as fast as the pty takes it)
// arrives during the title fade, when no screen takes keys, so that all of it waits for the
// selector; the peak is read once the selector has taken it all and is quiet. The idle run is
// read at the same point with nothing typed. Further arguments after the number of runs are other
// builds of the program, measured in the same run.

#include <cstdio>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
using obc::test::SessionOptions;

constexpr std::size_t kPasteBytes = 100 * 1024;

// Printable text with no line end, so that it is never an Enter: the selector takes and ignores
// every key of it.
std::string pasteText() {
    std::string text;
    while (text.size() < kPasteBytes) {
        text += static_cast<char>('a' + text.size() % 26);
    }
    return text;
}

double peakKb(const std::string& program, const std::string* paste) {
    SessionOptions options;
    options.program = program;
    PtySession session(options);
    if (!session.waitUntil([&] { return !session.chunks().empty(); }, 10s)) {
        fail("no output", session);
    }
    if (paste != nullptr) {
        session.flood("\x1b[200~" + *paste + "\x1b[201~");
    }
    if (!session.waitUntil([&] { return session.shows(words(kDistroLine)); }, 20s)) {
        fail("no selector", session);
    }
    if (!waitForQuiet(session, 300ms)) {
        fail("never quiet", session);
    }
    const auto peak = peakResidentKb(session.pid());
    if (!peak) {
        fail("no VmHWM", session);
    }
    session.press(obc::test::keys::kEsc);
    session.waitForEnd(10s);
    return static_cast<double>(*peak);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc > 2 ? 2 : argc, argv, 5);
    const std::vector<std::string> programs = programsFromArguments(argc, argv);
    const std::string paste = pasteText();
    std::vector<std::vector<double>> idle(programs.size()), pasted(programs.size());
    for (int run = 0; run < runs; ++run) {  // interleaved: all see the same machine
        for (std::size_t i = 0; i < programs.size(); ++i) {
            idle[i].push_back(peakKb(programs[i], nullptr));
            pasted[i].push_back(peakKb(programs[i], &paste));
        }
    }
    std::printf("peak resident memory (VmHWM) in the selector, median of %d runs\n", runs);
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::printf(
            "%s\n  idle %6.0f kB   after a %zu kB paste %6.0f kB (max %.0f)   %.2f x idle\n",
            programs[i].c_str(), median(idle[i]), kPasteBytes / 1024, median(pasted[i]),
            maxOf(pasted[i]), median(pasted[i]) / median(idle[i]));
    }
    return 0;
}
