#pragma once

#include <optional>
#include <string_view>

#include "process/time_zone.hpp"

namespace obc {

// The zone a TZif file (version 1, 2, 3 or 4) holds: of a file of version 2 or later its 64-bit
// data and the TZ rule of its footer. Leap seconds are passed over: the times are those of a
// clock that counts none, as the system's clock does. Nothing when the file is malformed,
// truncated or says it holds more than it does.
std::optional<TimeZone> parseTzif(std::string_view bytes);

}  // namespace obc
