#pragma once

#include <string_view>

#include "console/vga/vga_font.hpp"

namespace obc {

// The console font packed into the page at build time: its glyphs in code page 437 order, and
// the name of the font file they came from.
const VgaFont& packedFont();
std::string_view packedFontName();

}  // namespace obc
