#include "console/windows/console_colours.hpp"

namespace obc {
namespace {

void appendHexByte(std::string& out, std::uint8_t value) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    out.push_back(kDigits[value >> 4]);
    out.push_back(kDigits[value & 0xF]);
}

}  // namespace

ColourTable colourTableOf(const Palette& palette) {
    ColourTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Rgb8 colour = rgb8FromRgb6(palette[i]);
        table[i] =
            colour.red | (std::uint32_t{colour.green} << 8) | (std::uint32_t{colour.blue} << 16);
    }
    return table;
}

int terminalColourIndex(int attribute) {
    return (attribute & 0b1010) | ((attribute & 1) << 2) | ((attribute & 4) >> 2);
}

std::string terminalPaletteWrite(const Palette& palette, int attribute) {
    const Rgb8 colour = rgb8FromRgb6(palette[static_cast<std::size_t>(attribute & 0xF)]);
    std::string out = "\x1b]4;" + std::to_string(terminalColourIndex(attribute)) + ";rgb:";
    appendHexByte(out, colour.red);
    out.push_back('/');
    appendHexByte(out, colour.green);
    out.push_back('/');
    appendHexByte(out, colour.blue);
    out += "\x1b\\";
    return out;
}

}  // namespace obc
