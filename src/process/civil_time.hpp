#pragma once

#include <cstdint>

namespace obc {

// A moment as a calendar and a clock show it, in the proleptic Gregorian calendar.
struct CivilTime {
    std::int64_t year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

constexpr std::int64_t kSecondsPerDay = 86400;

bool isLeapYear(std::int64_t year);

// Days from 1970-01-01 to the first of `month` (1 to 12) of `year`; negative before it.
std::int64_t daysToMonth(std::int64_t year, int month);

// The date and time `seconds` after 1970-01-01 00:00:00 (before it when negative), for years
// within about a billion of today's.
CivilTime civilTimeOf(std::int64_t seconds);

// Sunday 0 to Saturday 6 of the day `days` after 1970-01-01.
int weekdayOf(std::int64_t days);

}  // namespace obc
