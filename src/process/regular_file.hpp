#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace obc {

// The whole of the file at `path`, if it opens, is a regular file and is at most `largest` bytes
// long. The open never blocks and never takes a terminal: a FIFO or a link to /dev/tty in its
// place is passed over, never waited on or read. Nothing otherwise, and when a read fails.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t largest);

}  // namespace obc
