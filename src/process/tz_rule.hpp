#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace obc {

// The day of the year a change of the clocks falls on, and the local time of day it happens at.
struct RuleDay {
    enum class Kind {
        julian,     // Jn: the n-th day, 1 to 365, February 29 never counted
        zeroBased,  // n: the day after n days, 0 to 365, February 29 counted
        weekday,    // Mm.w.d: day d (Sunday 0) of week w (1 to 5, 5 the last) of month m
    };
    Kind kind = Kind::weekday;
    int number = 0;  // n of Jn and of n
    int month = 0, week = 0, weekday = 0;
    std::int32_t time = 2 * 3600;  // seconds after the day's midnight; may be negative or past it
};

// Summer time: its offset and when it starts (in standard time) and ends (in summer time).
struct SummerTime {
    std::int32_t offset = 0;  // seconds east of universal time
    RuleDay start, end;
};

// A POSIX TZ rule, "std offset [dst [offset] [,start[/time],end[/time]]]".
struct TzRule {
    std::int32_t standard = 0;  // seconds east of universal time
    std::optional<SummerTime> summer;
};

// The rule `text` states, or nothing when it is not one whole and well formed: names of at
// least three letters, or "<...>" of letters, digits, '+' and '-'; offsets of at most 24:59:59;
// rule times from -167 to 167 hours. A summer time without dates changes the clocks on the
// second Sunday of March and the first of November at 02:00.
std::optional<TzRule> parseTzRule(std::string_view text);

// The offset east of universal time, in seconds, that the rule gives at `utc` (seconds since
// 1970-01-01 00:00:00 UTC, within a billion years of it).
std::int32_t ruleOffsetAt(const TzRule& rule, std::int64_t utc);

}  // namespace obc
