#include "process/time_zone.hpp"

#include <algorithm>
#include <climits>

namespace obc {
namespace {

// About two billion years either side of 1970: far enough for any year a line shows, near enough
// that no sum of days and seconds overflows.
constexpr std::int64_t kFarthest = std::int64_t{1} << 56;

std::int32_t offsetAt(const TimeZone& zone, std::int64_t utc) {
    const auto after = std::upper_bound(zone.changes.begin(), zone.changes.end(), utc);
    if (after == zone.changes.end() && zone.rule) {
        return ruleOffsetAt(*zone.rule, utc);
    }
    if (after == zone.changes.begin()) {
        return zone.offsets.empty() ? 0 : zone.offsets.front();
    }
    return zone.offsets[zone.kindAt[static_cast<std::size_t>(after - zone.changes.begin() - 1)]];
}

}  // namespace

std::optional<CivilTime> localTimeIn(const TimeZone& zone, std::int64_t utc) {
    if (utc < -kFarthest || utc > kFarthest) {
        return std::nullopt;
    }
    const CivilTime local = civilTimeOf(utc + offsetAt(zone, utc));
    if (local.year - 1900 < INT_MIN || local.year - 1900 > INT_MAX) {
        return std::nullopt;  // beyond what the C library's calendar holds either
    }
    return local;
}

}  // namespace obc
