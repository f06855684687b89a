#pragma once

#include <chrono>
#include <cstdint>

namespace obc {

// Time on the device's monotonic clock, from an origin of the device's choosing.
using Time = std::chrono::microseconds;

// The PC clock ticks 18.2 times a second (exactly 182 ticks in 10 seconds).
inline constexpr std::int64_t kTicksPerTenSeconds = 182;

// Whole seconds as clock ticks, to the nearest tick: 91 for 5 seconds, 36 for 2.
constexpr std::int64_t ticksForSeconds(int seconds) {
    return (seconds * kTicksPerTenSeconds + 5) / 10;
}

// The length of a number of ticks.
constexpr Time ticksDuration(std::int64_t ticks) {
    return Time{ticks * 10'000'000 / kTicksPerTenSeconds};
}

static_assert(ticksForSeconds(5) == 91);
static_assert(ticksForSeconds(2) == 36);

}  // namespace obc
