// Huge terminal probe: what the program costs on a terminal of 65535 by 65535 (or the size given):
// peak resident memory, the bytes of one full redraw (after a resize by one column), the time from
// Esc to the abort notice, and the memory after a storm of resizes.
//
//   huge_terminal_probe [rows columns [program]]

#include <cstdio>
#include <cstdlib>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"
#include "support/counting_pty.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
using obc::test::CountingPty;

constexpr int kStormResizes = 200;

long peakKb(pid_t pid) {
    return obc::probe::peakResidentKb(pid).value_or(-1);
}

[[noreturn]] void failWith(const char* what, const CountingPty& pty) {
    std::fprintf(stderr, "probe failed: %s (%zu bytes sent)\n", what, pty.bytes());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 2 ? std::atoi(argv[1]) : 65535;
    const int columns = argc > 2 ? std::atoi(argv[2]) : 65535;
    const std::string program = argc > 3 ? argv[3] : OBC_APPGEN_PATH;
    for (const char* term : {"xterm-256color", "screen"}) {
        CountingPty pty(rows, columns,
                        {std::string("TERM=") + term, "LANG=C.UTF-8", "PATH=/usr/bin:/bin"},
                        program);
        const Clock::time_point started = Clock::now();
        if (!pty.waitFor(words(kDistroLine), 600s)) {
            failWith("no selector", pty);
        }
        pty.waitForQuiet(300ms, 600s);
        const double toSelector = millisBetween(started, pty.foundAt());
        const std::size_t toSelectorBytes = pty.bytes();
        const long peakAtSelector = peakKb(pty.pid());

        pty.mark();
        pty.resize(rows, columns - 1);
        pty.waitForQuiet(300ms, 600s);
        const std::size_t redraw = pty.bytesSinceMark();

        pty.mark();
        const Clock::time_point storm = Clock::now();
        for (int i = 0; i < kStormResizes; ++i) {
            pty.resize(i % 2 ? 40 : rows, i % 3 ? columns : 100);
        }
        pty.resize(rows, columns);
        pty.waitForQuiet(300ms, 600s);
        const double stormMs = millisBetween(storm, Clock::now()) - 300;
        const std::size_t stormBytes = pty.bytesSinceMark();
        const long peakAfterStorm = peakKb(pty.pid());

        pty.mark();
        const Clock::time_point esc = Clock::now();
        pty.press("\x1b");
        if (!pty.waitFor(words(kAbortNotice), 600s)) {
            failWith("no abort notice", pty);
        }
        const double escMs = millisBetween(esc, pty.foundAt());
        pty.waitForEnd(600s);

        std::printf("%dx%d, TERM=%s\n", rows, columns, term);
        std::printf("  start to selector          %10.1f ms, %zu bytes\n", toSelector,
                    toSelectorBytes);
        std::printf("  peak resident at selector  %10ld kB\n", peakAtSelector);
        std::printf("  one full redraw (resize)   %10zu bytes\n", redraw);
        std::printf("  %d resizes                %10zu bytes, %.1f ms\n", kStormResizes, stormBytes,
                    stormMs);
        std::printf("  peak resident after them   %10ld kB\n", peakAfterStorm);
        std::printf("  Esc to the abort notice    %10.1f ms\n", escMs);
    }
    return 0;
}
