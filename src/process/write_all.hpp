#pragma once

#include <string_view>

namespace obc {

// Writes all of `bytes` to a blocking descriptor (a standard stream of the process), going on
// after partial writes and interruptions. False when the descriptor refuses them; errno then
// tells why.
bool writeAll(int fd, std::string_view bytes);

}  // namespace obc
