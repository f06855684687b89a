#pragma once

#include <array>
#include <cstdint>

namespace obc {

// One palette entry: red, green and blue of 0 to 63 each, as the VGA DAC holds them.
struct Rgb6 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

inline constexpr int kPaletteSize = 16;
inline constexpr int kMaxComponent = 63;

using Palette = std::array<Rgb6, kPaletteSize>;

// The standard 16 colours that colour mode starts with.
inline constexpr Palette kVgaPalette = {{
    {0, 0, 0},     // 0 black
    {0, 0, 42},    // 1 blue
    {0, 42, 0},    // 2 green
    {0, 42, 42},   // 3 cyan
    {42, 0, 0},    // 4 red
    {42, 0, 42},   // 5 magenta
    {42, 21, 0},   // 6 brown
    {42, 42, 42},  // 7 light grey
    {21, 21, 21},  // 8 dark grey
    {21, 21, 63},  // 9 light blue
    {21, 63, 21},  // 10 light green
    {21, 63, 63},  // 11 light cyan
    {63, 21, 21},  // 12 light red
    {63, 21, 63},  // 13 light magenta
    {63, 63, 21},  // 14 yellow
    {63, 63, 63},  // 15 white
}};

// A colour as displays take it: red, green and blue of 0 to 255 each.
struct Rgb8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// A 6-bit palette component scaled to 8 bits in proportion, rounded: 0 stays 0, 63 becomes 255,
// 21 and 42 become 85 and 170 as on the VGA.
constexpr std::uint8_t component8FromComponent6(std::uint8_t value) {
    return static_cast<std::uint8_t>((value * 255u + kMaxComponent / 2u) / kMaxComponent);
}

constexpr Rgb8 rgb8FromRgb6(Rgb6 colour) {
    return {component8FromComponent6(colour.red), component8FromComponent6(colour.green),
            component8FromComponent6(colour.blue)};
}

// A palette value as the console takes it: red + 256 * green + 65536 * blue.
constexpr Rgb6 rgbFromValue(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

}  // namespace obc
