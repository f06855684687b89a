#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "process/civil_time.hpp"
#include "process/tz_rule.hpp"

namespace obc {

// A time zone: the offsets it has had, from when, and the rule that goes on after the last
// change. With no changes and no rule it is universal time.
struct TimeZone {
    std::vector<std::int64_t> changes;  // instants in universal time, ascending
    std::vector<std::uint8_t> kindAt;   // the offset (its index) from each change on
    std::vector<std::int32_t>
        offsets;                 // seconds east of universal time; the first before any change
    std::optional<TzRule> rule;  // after the last change (with no changes: always)
};

// The local date and time in `zone` at `utc` (seconds since 1970-01-01 00:00:00 UTC); nothing
// when its year is too far from today's to be shown.
std::optional<CivilTime> localTimeIn(const TimeZone& zone, std::int64_t utc);

}  // namespace obc
