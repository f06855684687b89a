// The zone file reader and the TZ rule reader, fed any bytes.
//
// Checks: what is read as a zone or a rule gives, at instants from the far past to the far
// future, a local time whose fields are in their ranges and whose year is within 69 of universal
// time's (a zone file's offsets are 32-bit seconds); nothing reads past the bytes (the sanitizers
// see to that).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "process/time_zone.hpp"
#include "process/tz_rule.hpp"
#include "process/tzif_file.hpp"

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void checkZone(const obc::TimeZone& zone) {
    for (const std::int64_t utc :
         {std::int64_t{-(std::int64_t{1} << 40)}, std::int64_t{-2208988800}, std::int64_t{0},
          std::int64_t{1720000000}, std::int64_t{4133980799}, std::int64_t{1} << 40}) {
        const auto local = obc::localTimeIn(zone, utc);
        check(local.has_value());
        check(local->month >= 1 && local->month <= 12 && local->day >= 1 && local->day <= 31);
        check(local->hour >= 0 && local->hour < 24 && local->minute >= 0 && local->minute < 60 &&
              local->second >= 0 && local->second < 60);
        const obc::CivilTime universal = *obc::localTimeIn(obc::TimeZone{}, utc);
        check(local->year >= universal.year - 69 && local->year <= universal.year + 69);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto zone = obc::parseTzif(bytes)) {
        check(!zone->offsets.empty() && zone->kindAt.size() == zone->changes.size());
        checkZone(*zone);
    }
    if (const auto rule = obc::parseTzRule(bytes)) {
        checkZone(obc::TimeZone{{}, {}, {}, rule});
    }
    return 0;
}
