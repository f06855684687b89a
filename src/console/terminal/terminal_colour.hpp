#pragma once

#include <cstdint>

#include "console/palette.hpp"

namespace obc {

// The Linux console numbers its 16 colours in ANSI order (1 red, 4 blue) where the PC attribute
// order has 1 blue, 4 red: the two orders differ by swapping the red and blue bits.
constexpr int linuxColourIndex(int attribute) {
    const int red = (attribute >> 2) & 1;
    const int blue = attribute & 1;
    return (attribute & 0b1010) | (blue << 2) | red;
}

}  // namespace obc
