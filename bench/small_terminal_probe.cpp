// Small terminal probe: the bytes of a whole Coder run typed at 80x30, 80x25 and 80x24, where the
// smaller two show the picture through a view that follows what each screen asks. Also counts
// the whole-terminal erases: a move of the view is sent as one frame of the cells that differ,
// never as a redraw from an erased terminal, so every size erases as often as 80x30 does.

#include <cstdio>
#include <string_view>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;

constexpr std::string_view kErase = "\x1b[2J";
constexpr std::string_view kAnswers[] = {"n", "a",      "Zx",       "C",  "",  "",
                                         "",  "a week", "555-1234", "r1", "r2"};

struct RunBytes {
    double bytes;
    double erases;
};

std::size_t count(const std::string& text, std::string_view part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

bool waitToSee(PtySession& session, std::string_view text) {
    return session.waitUntil([&] { return session.shows(text); });
}

RunBytes wholeRun(int rows) {
    obc::test::SessionOptions options;
    options.rows = rows;
    options.separateOutputStreams = true;
    PtySession session(options);
    if (!waitToSee(session, words(kDistroLine))) {
        fail("no selector", session);
    }
    session.press(obc::test::keys::kDown);
    session.press(obc::test::keys::kEnter);
    if (!waitToSee(session, kCoderFormTitle)) {
        fail("no form", session);
    }
    for (std::string_view answer : kAnswers) {
        session.type(answer);
        session.press(obc::test::keys::kEnter);
    }
    if (!waitToSee(session, "ZX.APP")) {
        fail("no closing screen", session);
    }
    session.press(" ");
    if (!session.waitForEnd()) {
        fail("did not end", session);
    }
    const std::string& sent = session.output();
    return {static_cast<double>(sent.size()), static_cast<double>(count(sent, kErase))};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc, argv, 5);
    const int sizes[] = {30, 25, 24};
    double bytesAt30 = 0;
    std::printf("a whole Coder run typed, median of %d runs in a pty of each size\n", runs);
    for (const int rows : sizes) {
        std::vector<double> bytes, erases;
        for (int run = 0; run < runs; ++run) {
            const RunBytes measured = wholeRun(rows);
            bytes.push_back(measured.bytes);
            erases.push_back(measured.erases);
        }
        if (rows == 30) {
            bytesAt30 = median(bytes);
        }
        std::printf("80x%d  %7.0f bytes (max of runs %.0f)  %.2f x 80x30  erases %.0f\n", rows,
                    median(bytes), maxOf(bytes), median(bytes) / bytesAt30, median(erases));
    }
    return 0;
}
