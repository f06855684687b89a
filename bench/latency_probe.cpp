// Latency probe: how soon a key's effect reaches the terminal after its bytes were sent. Down in
// the type selector (until the first bytes of the new line), and a typed character in readLine
// (until its echo), each pressed many times in one run.

#include <cstdio>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
namespace keys = obc::test::keys;

constexpr Millis kBetweenKeys = 30ms;

void measure(PtySession& session, std::string_view key, int presses, std::vector<double>& into) {
    for (int i = 0; i < presses; ++i) {
        const auto latency = keyLatencyMs(session, key);
        if (!latency) {
            fail("no answer to a key", session);
        }
        into.push_back(*latency);
        waitForQuiet(session, kBetweenKeys);
    }
}

void report(const char* what, const std::vector<double>& values) {
    std::printf("%-26s median %6.3f ms   max %6.3f ms   (%zu presses)\n", what, median(values),
                maxOf(values), values.size());
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = runsFromArguments(argc, argv, 60);
    PtySession session;
    if (!session.waitForText(13, 27, kDistroLine)) {
        fail("no selector", session);
    }
    waitForQuiet(session, 200ms);
    std::vector<double> selector;
    measure(session, keys::kDown, presses, selector);
    // Back to a state whose Enter gives a form: Down three times is a full cycle.
    while (selector.size() % 3 != 0) {
        measure(session, keys::kDown, 1, selector);
    }

    session.press(keys::kEnter);
    if (!session.waitForText(1, 0, kDistroFormTitle)) {
        fail("no Distro form", session);
    }
    waitForQuiet(session, 200ms);
    std::vector<double> echo;
    measure(session, "x", std::min(presses, 200), echo);

    std::printf("key to terminal, in an 80x30 pty\n");
    report("Down in the selector", selector);
    report("echo in readLine", echo);
    return 0;
}
