#pragma once

#include <string>

#include "console/vga/vga_font.hpp"

namespace obc {

// Where the window's font is found unless --font names another: the console font of Debian's
// console-data, the one 8 by 16 font found with all 256 code page 437 glyphs.
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// Reads a PSF font file, gzip-compressed or not. Throws FontError naming the file.
VgaFont loadFontFile(const std::string& path);

}  // namespace obc
