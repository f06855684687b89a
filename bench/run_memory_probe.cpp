// Run memory probe: the program's peak resident memory (VmHWM) at the end of three runs, beside
// the floor, the static C "hello" of the start-up probe at its own pause: the abort pause (the
// selector ended by Esc), the closing screen of a whole Coder run, and the selector after a
// 100 kB paste sent during the title fade. Interleaved run by run; further arguments after the
// number of runs are other builds of the program, measured in the same run.

#include <cstdio>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
using obc::test::SessionOptions;
namespace keys = obc::test::keys;

double peakNow(PtySession& session) {
    const auto peak = peakResidentKb(session.pid());
    if (!peak) {
        fail("no VmHWM", session);
    }
    return static_cast<double>(*peak);
}

void waitToSee(PtySession& session, std::string_view text) {
    if (!session.waitUntil([&] { return session.shows(text); })) {
        fail("never showed " + std::string(text), session);
    }
}

double helloPeak() {
    SessionOptions options;
    options.program = OBC_HELLO_TTY_PATH;
    PtySession session(options);
    waitToSee(session, "hello");
    session.press(keys::kEnter);
    session.idle(200ms);
    const double peak = peakNow(session);
    session.waitForEnd(10s);
    return peak;
}

double abortPeak(const std::string& program, bool paste) {
    SessionOptions options;
    options.program = program;
    PtySession session(options);
    if (paste) {
        waitToSee(session, "oBSiDiAN CouRieRS PReSeNT");
        session.flood("\x1b[200~" + std::string(100 * 1024, 'p') + "\x1b[201~");
    }
    waitToSee(session, words(kDistroLine));
    if (!waitForQuiet(session, 300ms)) {
        fail("never quiet", session);
    }
    session.press(keys::kEsc);
    session.idle(200ms);  // the abort pause
    const double peak = peakNow(session);
    session.waitForEnd(10s);
    return peak;
}

double coderPeak(const std::string& program) {
    SessionOptions options;
    options.program = program;
    PtySession session(options);
    waitToSee(session, words(kDistroLine));
    session.press(keys::kDown);
    session.press(keys::kEnter);
    waitToSee(session, kCoderFormTitle);
    for (std::string_view answer :
         {"n", "a", "Zx", "C", "", "", "", "a week", "555-1234", "r1", "r2"}) {
        session.type(answer);
        session.press(keys::kEnter);
    }
    waitToSee(session, "ZX.APP");
    session.idle(200ms);
    const double peak = peakNow(session);
    session.press(" ");
    session.waitForEnd(10s);
    return peak;
}

struct Figures {
    std::vector<double> abort, coder, paste;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc > 2 ? 2 : argc, argv, 9);
    const std::vector<std::string> programs = programsFromArguments(argc, argv);
    std::vector<double> hello;
    std::vector<Figures> figures(programs.size());
    for (int run = 0; run < runs; ++run) {
        hello.push_back(helloPeak());
        for (std::size_t i = 0; i < programs.size(); ++i) {
            figures[i].abort.push_back(abortPeak(programs[i], false));
            figures[i].coder.push_back(coderPeak(programs[i]));
            figures[i].paste.push_back(abortPeak(programs[i], true));
        }
    }
    const double floor = median(hello);
    std::printf("peak resident memory (VmHWM), median of %d interleaved runs (max)\n", runs);
    std::printf("static C hello, at its pause     %6.0f kB (%.0f)\n", floor, maxOf(hello));
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const Figures& f = figures[i];
        std::printf("%s\n", programs[i].c_str());
        std::printf("  abort pause                    %6.0f kB (%.0f)  %.2f x hello\n",
                    median(f.abort), maxOf(f.abort), median(f.abort) / floor);
        std::printf("  whole Coder run, closing screen %5.0f kB (%.0f)  %.2f x hello\n",
                    median(f.coder), maxOf(f.coder), median(f.coder) / floor);
        std::printf("  100 kB paste, abort pause      %6.0f kB (%.0f)  %.2f x hello, %.2f x idle\n",
                    median(f.paste), maxOf(f.paste), median(f.paste) / floor,
                    median(f.paste) / median(f.abort));
    }
    return 0;
}
