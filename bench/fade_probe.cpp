// Fade probe: the bytes sent to the terminal for one palette step of the title fade. The device
// shows each palette write as a frame of its own, 60 to the second, so the output falls into
// bursts; the first ramp's steps redraw the two credit lines in the new red.

#include <cstdio>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;

// Output that follows the previous bytes within this much belongs to the same frame.
constexpr auto kFrameGap = 5ms;
constexpr std::size_t kRampSteps = 53;

std::vector<double> frameSizes(const PtySession& session) {
    std::vector<double> frames;
    Clock::time_point last{};
    for (const auto& chunk : session.chunks()) {
        if (frames.empty() || chunk.at - last > kFrameGap) {
            frames.push_back(0);
        }
        frames.back() += static_cast<double>(chunk.bytes);
        last = chunk.at;
    }
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc, argv, 10);
    std::vector<double> firstRamp, rampDown, frameCounts;
    for (int run = 0; run < runs; ++run) {
        PtySession session;
        if (!session.waitForText(13, 27, kDistroLine)) {
            fail("no selector", session);
        }
        waitForQuiet(session, 200ms);
        const std::vector<double> frames = frameSizes(session);
        if (frames.size() < 3 * kRampSteps) {
            fail("fewer frames than palette steps: " + std::to_string(frames.size()), session);
        }
        // Frame 0 also holds the mode switches and the first paint; steps 2 to 53 follow.
        firstRamp.push_back(median({frames.begin() + 1, frames.begin() + kRampSteps}));
        rampDown.push_back(median({frames.begin() + kRampSteps, frames.begin() + 2 * kRampSteps}));
        frameCounts.push_back(static_cast<double>(frames.size()));
    }
    std::printf("bytes per palette step of the title fade, median of %d runs in an 80x30 pty\n",
                runs);
    std::printf("first ramp (credits redrawn)  %6.0f bytes (max of runs %.0f)\n", median(firstRamp),
                maxOf(firstRamp));
    std::printf("ramp down (palette only)      %6.0f bytes (max of runs %.0f)\n", median(rampDown),
                maxOf(rampDown));
    std::printf("frames seen                   %6.0f (159 palette writes and the rest)\n",
                median(frameCounts));
    return 0;
}
