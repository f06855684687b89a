#include <gtest/gtest.h>

#include "console/frame_clock.hpp"

namespace obc::test {
namespace {

TEST(FrameClock, NextSlotIsTheFirstAfterNowWithoutBursts) {
    const FrameClock clock(Time{1'000});
    const struct {
        Time now;
        Time slot;
    } cases[] = {
        {Time{0}, Time{1'000}},          // before the start: the start
        {Time{1'000}, Time{17'667}},     // on a slot: the one after it
        {Time{1'001}, Time{17'667}},     // early in a frame
        {Time{17'666}, Time{17'667}},    // just before the next
        {Time{17'667}, Time{34'334}},    // right on it: the following one
        {Time{100'000}, Time{101'002}},  // late by several frames: the next from now
        {Time{1'000 + 53 * 16'667}, Time{1'000 + 54 * 16'667}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clock.nextSlot(c.now), c.slot) << "now " << c.now.count();
    }
}

// A ramp of 53 writes, each waiting for the next slot, lasts 53 frames: about 0.9 s.
TEST(FrameClock, RampOfWritesTakesOneFrameEach) {
    const FrameClock clock(Time{0});
    Time now{0};
    for (int step = 0; step < 53; ++step) {
        now = clock.nextSlot(now + Time{300});  // each write takes a little time to render
    }
    EXPECT_EQ(now, 53 * FrameClock::kPeriod);
}

}  // namespace
}  // namespace obc::test
