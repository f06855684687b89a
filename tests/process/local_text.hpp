#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "process/civil_time.hpp"

namespace obc {

// A local time as the tests write their expected values: "YYYY-MM-DD HH:MM:SS", or "none".
inline std::string shownLocal(const std::optional<CivilTime>& local) {
    if (!local) {
        return "none";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d",
                  static_cast<long long>(local->year), local->month, local->day, local->hour,
                  local->minute, local->second);
    return text;
}

}  // namespace obc
