// Charset probe: what finding a telnet caller's character set costs before the title. The
// caller's terminal answers every question 200 ms after it came, as over a slow line; the time
// from the door's start to the title's words on the caller's screen is measured with the UTF-8
// probe asked (the door's own way) and with the set named by --caller-charset (no probe), runs
// interleaved. The difference, in round trips of 200 ms, is what the probe adds.
//
//   charset_probe [runs=5]          both, interleaved, with medians and the round trips added
//   charset_probe asked|named       one run of one way, for timing the whole process from outside

#include <cstdio>
#include <cstring>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"
#include "support/fake_board.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
using obc::test::FakeBoard;

constexpr auto kReplyDelay = 200ms;

// Milliseconds from the door's start to the title's words.
double toTitle(bool named) {
    const auto start = Clock::now();
    FakeBoard::Options options;
    if (named) {
        options.arguments = {"--caller-charset", "cp437"};
    }
    FakeBoard board(options);
    board.caller().delayReplies(kReplyDelay);
    if (!board.waitForText(9, 20, kTitleWords)) {
        std::fprintf(stderr, "charset_probe: no title\n");
        std::exit(1);
    }
    return millisBetween(start, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "asked") == 0 || std::strcmp(argv[1], "named") == 0)) {
        std::printf("%.0f ms to the title\n", toTitle(std::strcmp(argv[1], "named") == 0));
        return 0;
    }
    const int runs = runsFromArguments(argc, argv, 5);
    std::vector<double> asked;
    std::vector<double> named;
    for (int run = 0; run < runs; ++run) {
        asked.push_back(toTitle(false));
        named.push_back(toTitle(true));
    }
    const double added = median(asked) - median(named);
    std::printf("replies delayed by %lld ms; median time to the title over %d runs:\n",
                static_cast<long long>(kReplyDelay.count()), runs);
    std::printf("  charset asked (probe with the size query): %.0f ms\n", median(asked));
    std::printf("  charset named (--caller-charset cp437):    %.0f ms\n", median(named));
    std::printf("  added by the probe: %.0f ms = %.2f round trips (target <= 1)\n", added,
                added / static_cast<double>(kReplyDelay.count()));
    return 0;
}
