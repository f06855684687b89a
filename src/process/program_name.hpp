#pragma once

#include <string>
#include <string_view>

namespace obc {

// The program's name: the only place it is spelled. Messages are made without it; this puts it
// in front of one, with the line end after.
inline constexpr std::string_view kProgramName = "obc-appgen";

inline std::string messageLine(std::string_view text) {
    std::string line(kProgramName);
    line += ": ";
    line += text;
    line += '\n';
    return line;
}

}  // namespace obc
