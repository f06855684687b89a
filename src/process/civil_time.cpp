#include "process/civil_time.hpp"

namespace obc {
namespace {

// The calendar repeats every 400 years, which are 146097 days. Counting years from March 1 puts
// the leap day at the end of the year, so a year's months start on fixed days of it.
constexpr std::int64_t kDaysPer400Years = 146097;
constexpr std::int64_t kDaysFromMarch0000To1970 = 719468;  // 0000-03-01 to 1970-01-01

// Floor division, for days and seconds before 1970.
std::int64_t floorDiv(std::int64_t value, std::int64_t by) {
    const std::int64_t quotient = value / by;
    return quotient * by > value ? quotient - 1 : quotient;
}

// The day of a March-based year on which month `index` starts (0 is March, 11 February).
int marchMonthStart(int index) {
    return (153 * index + 2) / 5;
}

}  // namespace

bool isLeapYear(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::int64_t daysToMonth(std::int64_t year, int month) {
    const std::int64_t marchYear = month <= 2 ? year - 1 : year;
    const std::int64_t era = floorDiv(marchYear, 400);
    const std::int64_t yearOfEra = marchYear - era * 400;
    const int index = month <= 2 ? month + 9 : month - 3;
    const std::int64_t dayOfEra =
        yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + marchMonthStart(index);
    return era * kDaysPer400Years + dayOfEra - kDaysFromMarch0000To1970;
}

CivilTime civilTimeOf(std::int64_t seconds) {
    const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
    const auto clock = static_cast<int>(seconds - days * kSecondsPerDay);
    const std::int64_t fromMarch0000 = days + kDaysFromMarch0000To1970;
    const std::int64_t era = floorDiv(fromMarch0000, kDaysPer400Years);
    const std::int64_t dayOfEra = fromMarch0000 - era * kDaysPer400Years;
    // The leap days before a day of the era: one each 1461 days, less each 36524, more at the end.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / (kDaysPer400Years - 1)) / 365;
    const auto dayOfYear =
        static_cast<int>(dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100));
    const int index = (5 * dayOfYear + 2) / 153;
    CivilTime civil;
    civil.month = index < 10 ? index + 3 : index - 9;
    civil.year = era * 400 + yearOfEra + (civil.month <= 2 ? 1 : 0);
    civil.day = dayOfYear - marchMonthStart(index) + 1;
    civil.hour = clock / 3600;
    civil.minute = clock / 60 % 60;
    civil.second = clock % 60;
    return civil;
}

int weekdayOf(std::int64_t days) {
    return static_cast<int>(days - floorDiv(days + 4, 7) * 7 + 4);  // 1970-01-01 was a Thursday
}

}  // namespace obc
