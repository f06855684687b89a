#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/palette.hpp"

namespace obc {

// The 16 entries of a console screen buffer's colour table (ColorTable of
// CONSOLE_SCREEN_BUFFER_INFOEX), as COLORREF values: red + 256 * green + 65536 * blue. The
// console's attribute bits are the PC's (1 blue, 2 green, 4 red, 8 bright), so entry i is the
// colour of PC attribute i.
using ColourTable = std::array<std::uint32_t, kPaletteSize>;

ColourTable colourTableOf(const Palette& palette);

// The entry of a terminal's 16-colour palette that shows PC colour `attribute`: terminals count
// red as 1 and blue as 4, the PC the other way round.
int terminalColourIndex(int attribute);

// The palette write of one entry as a terminal in virtual terminal mode takes it (OSC 4), for
// the colour that PC attribute `attribute` has in `palette`.
std::string terminalPaletteWrite(const Palette& palette, int attribute);

// The sequence that gives the terminal its own palette back (OSC 104).
inline constexpr std::string_view kTerminalPaletteReset = "\x1b]104\x1b\\";

}  // namespace obc
