#pragma once

#include <cstdint>

namespace obc {

// The video mode found at start, as the BIOS keeps it, and its return: the mode number, the
// rows (0040:0084 holds the last row's number), the height of the font's characters
// (0040:0085) and the scan lines the VGA's mode set gives (0040:0089, bits 4 and 7). Setting
// the mode alone gives a text mode its 25 rows of the 16-line font; the ROM font of the height
// found, loaded after it, gives back the rows of 80x50 (8 lines at 400 scan lines), 80x43 (8 at
// 350) or 80x28 (14 at 400). A font of the user's own is not kept: its height comes back in the
// ROM's glyphs.
struct TextMode {
    std::uint8_t mode = 3;
    std::uint8_t rows = 25;
    std::uint8_t characterHeight = 16;
    std::uint8_t scanLineFlags = 0;  // bits 4 and 7 of 0040:0089

    static TextMode current();
    // Sets the mode, its scan lines and its font again; the screen is cleared.
    void restore() const;
};

}  // namespace obc
