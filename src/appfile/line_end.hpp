#pragma once

#include <string_view>

namespace obc {

// CR LF: how every line of the application file and of the failure report ends.
inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace obc
