#pragma once

#include <string_view>

#include "console/console.hpp"

namespace obc {

inline constexpr std::string_view titleSlogan = "oBSiDiAN iN '96!";

// The first picture of every attempt: the credits fade up, down and up again in red, then the
// title line, the frame around the selector row and the key help appear. Expects a fresh colour
// mode with colour 11 current; leaves colour 5 current and the cursor at row 27, column 1.
void showTitleScreen(Console& console);

}  // namespace obc
