#pragma once

#include <string>
#include <string_view>

namespace obc {

// UTF-8 as the UTF-16 of Windows's wide calls.
std::wstring wideFromUtf8(std::string_view utf8);

}  // namespace obc
