#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace obc {

// The VGA text mode's character cell: 8 pixels wide, 16 high.
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One glyph: a byte a pixel row, top row first, the leftmost pixel in the highest bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// The 256 glyphs of a console font, in code page 437 order.
struct VgaFont {
    std::array<Glyph, 256> glyphs{};
};

// A font that cannot be used; the message names the font and says why.
struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a PSF1 or PSF2 font of 8 by 16 glyphs held in memory, uncompressed; `name` names it in
// messages. With a Unicode table each code page 437 glyph is found by its code point; without
// one the font's first 256 glyphs are taken to be in code page 437 order. A font that lacks a
// glyph other than the blanks (0, 32, 255) is refused. Throws FontError.
VgaFont parsePsfFont(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace obc
