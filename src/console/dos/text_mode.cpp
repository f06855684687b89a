#include "console/dos/text_mode.hpp"

#include "dosrt/dos_calls.hpp"

namespace obc {
namespace {

constexpr std::uint16_t kLastRow = 0x0084;
constexpr std::uint16_t kCharacterHeight = 0x0085;
constexpr std::uint16_t kVideoFlags = 0x0089;
constexpr std::uint8_t kScanLineBits = 0x90;
constexpr std::uint8_t k400Lines = 0x10;
constexpr std::uint8_t k200Lines = 0x80;

bool isTextMode(std::uint8_t mode) {
    return mode <= 3 || mode == 7;
}

TextMode shown(std::uint8_t mode) {
    return {
        mode, static_cast<std::uint8_t>(dosrt::farByte(dosrt::kBiosData, kLastRow) + 1),
        dosrt::farByte(dosrt::kBiosData, kCharacterHeight),
        static_cast<std::uint8_t>(dosrt::farByte(dosrt::kBiosData, kVideoFlags) & kScanLineBits)};
}

// int 10h AH=12h BL=30h: the scan lines of the next mode set (AL 0: 200, 1: 350, 2: 400).
void selectScanLines(std::uint8_t flags) {
    const std::uint8_t choice = (flags & k200Lines) != 0 ? 0 : (flags & k400Lines) != 0 ? 2 : 1;
    (void)dosrt::bios<0x10>(static_cast<std::uint16_t>(0x1200 | choice), 0x0030);
}

// int 10h AX=1111h, 1112h, 1114h: the ROM's 14-, 8- or 16-line font into block 0, the rows set
// from it. 0 for a height the ROM has no font of.
std::uint16_t romFontCall(std::uint8_t height) {
    switch (height) {
        case 14:
            return 0x1111;
        case 8:
            return 0x1112;
        case 16:
            return 0x1114;
        default:
            return 0;
    }
}

}  // namespace

TextMode TextMode::current() {
    return shown(static_cast<std::uint8_t>(dosrt::bios<0x10>(0x0F00).ax & 0x7F));
}

void TextMode::restore() const {
    if (isTextMode(mode)) {
        selectScanLines(scanLineFlags);
    }
    (void)dosrt::bios<0x10>(mode);
    const TextMode now = shown(mode);
    if (isTextMode(mode) && (now.rows != rows || now.characterHeight != characterHeight)) {
        if (const std::uint16_t call = romFontCall(characterHeight)) {
            (void)dosrt::bios<0x10>(call);
        }
    }
}

}  // namespace obc
