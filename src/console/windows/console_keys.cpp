#include "console/windows/console_keys.hpp"

#include <array>
#include <optional>

#include "console/cp437.hpp"
#include "console/pc_keys.hpp"

namespace obc {
namespace {

// Virtual-key codes of the keys that are not characters.
namespace vk {
inline constexpr std::uint16_t kBack = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kCancel = 0x03;  // Ctrl-Break
inline constexpr std::uint16_t kEscape = 0x1B;
}  // namespace vk

struct NamedRow {
    std::uint16_t virtualKey;
    NamedKey named;
};

// The keys with a scan code of their own. The keypad with Num Lock off sends these codes too;
// with Num Lock on it types digits.
constexpr auto kNamedKeys = std::to_array<NamedRow>({
    {0x26, NamedKey::up},     {0x28, NamedKey::down},     {0x25, NamedKey::left},
    {0x27, NamedKey::right},  {0x24, NamedKey::home},     {0x23, NamedKey::end},
    {0x21, NamedKey::pageUp}, {0x22, NamedKey::pageDown}, {0x2D, NamedKey::insert},
    {0x2E, NamedKey::del},    {0x70, NamedKey::f1},       {0x71, NamedKey::f2},
    {0x72, NamedKey::f3},     {0x73, NamedKey::f4},       {0x74, NamedKey::f5},
    {0x75, NamedKey::f6},     {0x76, NamedKey::f7},       {0x77, NamedKey::f8},
    {0x78, NamedKey::f9},     {0x79, NamedKey::f10},      {0x7A, NamedKey::f11},
    {0x7B, NamedKey::f12},
});

struct OemRow {
    std::uint16_t virtualKey;
    char us;
};

// The punctuation keys of the main block, by the character they show on a US keyboard.
constexpr auto kOemKeys = std::to_array<OemRow>({
    {0xBA, ';'},
    {0xBB, '='},
    {0xBC, ','},
    {0xBD, '-'},
    {0xBE, '.'},
    {0xBF, '/'},
    {0xC0, '`'},
    {0xDB, '['},
    {0xDC, '\\'},
    {0xDD, ']'},
    {0xDE, '\''},
    {0x20, ' '},
});

std::optional<NamedKey> namedKeyOf(std::uint16_t virtualKey) {
    for (const NamedRow& row : kNamedKeys) {
        if (row.virtualKey == virtualKey) {
            return row.named;
        }
    }
    return std::nullopt;
}

// The character of a main-block key on a US keyboard: letters and digits are their own
// virtual-key codes.
std::optional<char> usCharacterOf(std::uint16_t virtualKey) {
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
        return static_cast<char>(virtualKey);
    }
    for (const OemRow& row : kOemKeys) {
        if (row.virtualKey == virtualKey) {
            return row.us;
        }
    }
    return std::nullopt;
}

Modifiers modifiersOf(std::uint32_t state) {
    using namespace console_state;
    Modifiers m;
    m.shift = (state & kShift) != 0;
    m.ctrl = (state & (kLeftCtrl | kRightCtrl)) != 0;
    m.alt = (state & (kLeftAlt | kRightAlt)) != 0;
    m.capsLock = (state & kCapsLock) != 0;
    return m;
}

ConsoleKey pcCode(const std::optional<KeyResult>& result) {
    return result ? ConsoleKey{ConsoleKey::Kind::key, *result}
                  : ConsoleKey{ConsoleKey::Kind::keyDown, {}};
}

// Enter, Esc, Backspace and Tab: their plain code, or what the PC gives with a modifier.
ConsoleKey editingKey(char plain, std::optional<KeyResult> ctrl, std::optional<KeyResult> alt,
                      std::optional<KeyResult> shift, Modifiers m) {
    if (m.alt) {
        return pcCode(alt);
    }
    if (m.ctrl) {
        return pcCode(ctrl);
    }
    if (m.shift && shift) {
        return pcCode(shift);
    }
    return pcCode(ordinaryKey(plain));
}

std::optional<ConsoleKey> editingKeyOf(std::uint16_t virtualKey, Modifiers m) {
    switch (virtualKey) {
        case vk::kReturn:
            return editingKey(kEnterCode, ordinaryKey(pc::kCtrlEnter), std::nullopt, std::nullopt,
                              m);
        case vk::kEscape:
            return editingKey(kEscCode, std::nullopt, extendedKey(pc::kAltEsc), std::nullopt, m);
        case vk::kBack:
            return editingKey(kBackspace, ordinaryKey(pc::kCtrlBackspace),
                              extendedKey(pc::kAltBackspace), std::nullopt, m);
        case vk::kTab:
            return editingKey(pc::kTab, extendedKey(pc::kCtrlTab), extendedKey(pc::kAltTab),
                              extendedKey(pc::kShiftTab), m);
        default:
            return std::nullopt;
    }
}

// A typed character: its code page 437 byte, or refused. The halves of a character beyond the
// 16-bit range come as two records; none of them has a code page 437 form, and the second
// half is not refused again.
ConsoleKey typedCharacter(char16_t unit) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return {};
    }
    if (unit < 0xD800 || unit > 0xDBFF) {
        if (const auto byte = cp437FromUnicode(unit)) {
            return {ConsoleKey::Kind::text, ordinaryKey(static_cast<char>(*byte))};
        }
    }
    return {ConsoleKey::Kind::refused, {}};
}

// A main-block key with Ctrl or Alt alone: Ctrl-C is 3 and Ctrl-J is 10, Alt gives the scan
// code of the key. The virtual-key code of a letter follows the keyboard layout.
ConsoleKey characterWithModifier(char us, Modifiers m) {
    const auto character = static_cast<char32_t>(us);
    return pcCode(m.alt ? altCharacterKey(character) : ctrlCharacterKey(character));
}

}  // namespace

ConsoleKey pcKeyFromRecord(const ConsoleKeyRecord& record) {
    if (!record.down || record.virtualKey == vk::kCancel) {
        return {};
    }
    const Modifiers m = modifiersOf(record.controlState);
    if (const auto named = namedKeyOf(record.virtualKey)) {
        return pcCode(pcKey(*named, m));
    }
    if (auto editing = editingKeyOf(record.virtualKey, m)) {
        return *editing;
    }
    // AltGr is Ctrl with Alt to the console; what it types is text.
    const bool altGr = m.ctrl && m.alt;
    if (const auto us = usCharacterOf(record.virtualKey); us && (m.ctrl || m.alt) && !altGr) {
        return characterWithModifier(*us, m);
    }
    if (record.unit != 0) {
        return typedCharacter(record.unit);
    }
    return {ConsoleKey::Kind::keyDown, {}};
}

}  // namespace obc
