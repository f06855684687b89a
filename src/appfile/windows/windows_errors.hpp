#pragma once

#include <cstdint>
#include <string_view>

#include "appfile/error_messages.hpp"

namespace obc {

// The message for a Windows system error (GetLastError) met at a step. Windows's codes below
// 0x54 are DOS's extended errors, and mean what they meant there; the later codes that the
// file can meet are taken as the DOS error they stand for.
std::string_view messageForWindowsError(std::uint32_t code, FileStep step);

}  // namespace obc
