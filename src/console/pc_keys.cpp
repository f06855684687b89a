#include "console/pc_keys.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace obc {
namespace {

// Control bytes that stand for keys of their own.
constexpr std::uint8_t kNulByte = 0x00;
constexpr std::uint8_t kBackspaceByte = 0x08;
constexpr std::uint8_t kTabByte = 0x09;
constexpr std::uint8_t kLineFeedByte = 0x0A;
constexpr std::uint8_t kReturnByte = 0x0D;
constexpr std::uint8_t kDeleteByte = 0x7F;

// Scan codes of a named key: plain, with Shift, with Ctrl, with Alt (enhanced keyboard).
struct ScanCodes {
    std::uint8_t plain, shift, ctrl, alt;
};

// In NamedKey order. Shift leaves the cursor and editing keys as they are.
constexpr std::array<ScanCodes, 22> kScanCodes = {{
    {72, 72, 141, 152},    // up
    {80, 80, 145, 160},    // down
    {75, 75, 115, 155},    // left
    {77, 77, 116, 157},    // right
    {71, 71, 119, 151},    // home
    {79, 79, 117, 159},    // end
    {73, 73, 132, 153},    // page up
    {81, 81, 118, 161},    // page down
    {82, 82, 146, 162},    // insert
    {83, 83, 147, 163},    // delete
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
}};

// Alt with a key of the main block: the key's scan code. Letters by rows of the keyboard.
constexpr std::string_view kTopRow = "qwertyuiop";      // 16 to 25
constexpr std::string_view kHomeRow = "asdfghjkl";      // 30 to 38
constexpr std::string_view kBottomRow = "zxcvbnm";      // 44 to 50
constexpr std::string_view kDigitRow = "1234567890-=";  // 120 to 131

struct CharacterCode {
    char character;
    std::uint8_t code;  // scan code (Alt) or control code (Ctrl)
};
constexpr std::array<CharacterCode, 9> kAltPunctuation = {{
    {'[', 26},
    {']', 27},
    {';', 39},
    {'\'', 40},
    {'`', 41},
    {'\\', 43},
    {',', 51},
    {'.', 52},
    {'/', 53},
}};

// Ctrl with a punctuation key: the control codes the PC gives for them.
constexpr std::array<CharacterCode, 8> kCtrlPunctuation = {{
    {'[', 27},
    {'\\', 28},
    {']', 29},
    {'^', 30},
    {'6', 30},
    {'_', 31},
    {'-', 31},
    {' ', ' '},
}};

std::optional<std::uint8_t> rowCode(std::string_view row, std::uint8_t first, char c) {
    const auto at = row.find(c);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(first + at);
}

char lowerAscii(char32_t c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

}  // namespace

Modifiers modifiersFromParameter(unsigned parameter) {
    const unsigned bits = parameter > 0 ? parameter - 1 : 0;
    Modifiers m;
    m.shift = (bits & modifier::kShift) != 0;
    m.alt = (bits & (modifier::kAlt | modifier::kMeta)) != 0;
    m.ctrl = (bits & modifier::kCtrl) != 0;
    m.other = (bits & (modifier::kSuper | modifier::kHyper)) != 0;
    m.capsLock = (bits & modifier::kCapsLock) != 0;
    return m;
}

std::optional<KeyResult> pcKey(NamedKey key, Modifiers modifiers) {
    if (modifiers.other || (modifiers.ctrl && modifiers.alt)) {
        return std::nullopt;
    }
    const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(key)];
    if (modifiers.alt) {
        return extendedKey(codes.alt);
    }
    if (modifiers.ctrl) {
        return extendedKey(codes.ctrl);
    }
    return extendedKey(modifiers.shift ? codes.shift : codes.plain);
}

std::optional<KeyResult> altCharacterKey(char32_t character) {
    if (character >= 0x80) {
        return std::nullopt;
    }
    const char c = lowerAscii(character);
    for (const auto& [row, first] :
         {std::pair{kTopRow, std::uint8_t{16}}, std::pair{kHomeRow, std::uint8_t{30}},
          std::pair{kBottomRow, std::uint8_t{44}}, std::pair{kDigitRow, std::uint8_t{120}}}) {
        if (auto code = rowCode(row, first, c)) {
            return extendedKey(*code);
        }
    }
    for (const auto& entry : kAltPunctuation) {
        if (entry.character == c) {
            return extendedKey(entry.code);
        }
    }
    return std::nullopt;
}

std::optional<KeyResult> ctrlCharacterKey(char32_t character) {
    if (character >= 0x80) {
        return std::nullopt;
    }
    const char c = lowerAscii(character);
    if (c >= 'a' && c <= 'z') {
        return ordinaryKey(static_cast<char>(c - 'a' + 1));
    }
    if (c == '2' || c == '@') {
        return extendedKey(pc::kCtrlAt);
    }
    for (const auto& entry : kCtrlPunctuation) {
        if (entry.character == c) {
            return ordinaryKey(static_cast<char>(entry.code));
        }
    }
    return std::nullopt;
}

KeyResult controlByteKey(std::uint8_t byte) {
    switch (byte) {
        case kNulByte:
            return extendedKey(pc::kCtrlAt);
        case kLineFeedByte:
        case kReturnByte:
            return key::kEnter;
        case kDeleteByte:
        case kBackspaceByte:
            return key::kBackspace;
        default:
            return ordinaryKey(static_cast<char>(byte));
    }
}

std::optional<KeyResult> altByteKey(std::uint8_t byte) {
    switch (byte) {
        case kReturnByte:
        case kLineFeedByte:
            return extendedKey(pc::kAltEnter);
        case kDeleteByte:
        case kBackspaceByte:
            return extendedKey(pc::kAltBackspace);
        case kTabByte:
            return extendedKey(pc::kAltTab);
        default:
            return altCharacterKey(byte);
    }
}

}  // namespace obc
