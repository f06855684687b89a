#include "console/web/browser_keys.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "console/cp437.hpp"
#include "console/pc_keys.hpp"

namespace obc {
namespace {

using Kind = PageKey::Kind;

// The browser's names of the keys that have a scan code of their own. The keypad with Num Lock
// off reports these names too, so it acts as the cursor keys.
constexpr std::array<std::pair<std::string_view, NamedKey>, 22> kNamedKeys = {{
    {"ArrowUp", NamedKey::up},     {"ArrowDown", NamedKey::down},
    {"ArrowLeft", NamedKey::left}, {"ArrowRight", NamedKey::right},
    {"Home", NamedKey::home},      {"End", NamedKey::end},
    {"PageUp", NamedKey::pageUp},  {"PageDown", NamedKey::pageDown},
    {"Insert", NamedKey::insert},  {"Delete", NamedKey::del},
    {"F1", NamedKey::f1},          {"F2", NamedKey::f2},
    {"F3", NamedKey::f3},          {"F4", NamedKey::f4},
    {"F5", NamedKey::f5},          {"F6", NamedKey::f6},
    {"F7", NamedKey::f7},          {"F8", NamedKey::f8},
    {"F9", NamedKey::f9},          {"F10", NamedKey::f10},
    {"F11", NamedKey::f11},        {"F12", NamedKey::f12},
}};

// Keys that go down without giving a character on the PC either.
constexpr std::array<std::string_view, 7> kKeyDownOnly = {
    "Shift", "Control", "Alt", "AltGraph", "CapsLock", "NumLock", "ScrollLock"};

// Physical keys of the main block as the characters they carry on a US keyboard, for Ctrl and
// Alt combinations, which the PC codes by the key's place rather than by what it types.
constexpr std::array<std::pair<std::string_view, char>, 11> kPunctuationCodes = {{
    {"BracketLeft", '['},
    {"BracketRight", ']'},
    {"Semicolon", ';'},
    {"Quote", '\''},
    {"Backquote", '`'},
    {"Backslash", '\\'},
    {"Comma", ','},
    {"Period", '.'},
    {"Slash", '/'},
    {"Minus", '-'},
    {"Equal", '='},
}};

PageKey result(std::optional<KeyResult> key) {
    if (!key) {
        return {Kind::keyDown, {}};  // a combination the PC has no code for
    }
    return {Kind::key, std::move(*key)};
}

// The one code point of a key that types a character, if it types exactly one.
std::optional<char32_t> typedCodePoint(std::string_view key) {
    if (key.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (key.size() != length) {
        return std::nullopt;
    }
    if (length == 1) {
        return lead;
    }
    char32_t point = lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        point = (point << 6) | (static_cast<unsigned char>(key[i]) & 0x3FU);
    }
    return point;
}

// The US character of a physical key of the main block, for Ctrl and Alt with it.
std::optional<char32_t> usCharacterOf(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key")) {
        return static_cast<char32_t>(code[3] - 'A' + 'a');
    }
    if (code.size() == 6 && code.starts_with("Digit")) {
        return static_cast<char32_t>(code[5]);
    }
    if (code == "Space") {
        return U' ';
    }
    for (const auto& [name, character] : kPunctuationCodes) {
        if (name == code) {
            return static_cast<char32_t>(character);
        }
    }
    return std::nullopt;
}

std::optional<PageKey> namedKey(const BrowserKey& key) {
    const Modifiers held{key.shift, key.alt, key.ctrl, false, false};
    for (const auto& [name, named] : kNamedKeys) {
        if (name == key.key) {
            return result(pcKey(named, held));
        }
    }
    if (key.code == "Pause" || key.key == "Pause" || key.key == "Cancel") {
        // Ctrl with Pause is Ctrl-Break; browsers name it "Cancel" then.
        return key.ctrl ? PageKey{Kind::key, key::kCtrlBreak} : PageKey{Kind::keyDown, {}};
    }
    for (std::string_view name : kKeyDownOnly) {
        if (name == key.key) {
            return PageKey{Kind::keyDown, {}};
        }
    }
    return std::nullopt;
}

// A PC key result of one or two bytes: an ordinary code, or NUL and a scan code.
struct PcCode {
    bool extended;
    std::uint8_t code;

    KeyResult result() const {
        return extended ? extendedKey(code) : ordinaryKey(static_cast<char>(code));
    }
};

struct ControlCodes {
    std::string_view name;
    PcCode plain, shift, ctrl, alt;
};

// Enter, Esc, Backspace and Tab, with the PC's codes for them with Shift, Ctrl or Alt.
constexpr std::array<ControlCodes, 4> kControlKeys = {{
    {"Enter", {false, 13}, {false, 13}, {false, pc::kCtrlEnter}, {true, pc::kAltEnter}},
    {"Escape", {false, 27}, {false, 27}, {false, 27}, {true, pc::kAltEsc}},
    {"Backspace", {false, 8}, {false, 8}, {false, pc::kCtrlBackspace}, {true, pc::kAltBackspace}},
    {"Tab", {false, pc::kTab}, {true, pc::kShiftTab}, {true, pc::kCtrlTab}, {true, pc::kAltTab}},
}};

std::optional<PageKey> controlKey(const BrowserKey& key) {
    for (const ControlCodes& codes : kControlKeys) {
        if (codes.name == key.key) {
            const PcCode& chosen = key.alt     ? codes.alt
                                   : key.ctrl  ? codes.ctrl
                                   : key.shift ? codes.shift
                                               : codes.plain;
            return PageKey{Kind::key, chosen.result()};
        }
    }
    return std::nullopt;
}

PageKey characterKey(const BrowserKey& key, char32_t typed) {
    // AltGr arrives as Ctrl and Alt on some systems; what it types is a character like any other.
    const bool combination = (key.ctrl || key.alt) && !key.altGraph && !(key.ctrl && key.alt);
    if (combination) {
        const char32_t base = typed < 0x80 ? typed : usCharacterOf(key.code).value_or(typed);
        return result(key.ctrl ? ctrlCharacterKey(base) : altCharacterKey(base));
    }
    if (const auto glyph = cp437FromUnicode(typed)) {
        return {Kind::text, ordinaryKey(static_cast<char>(*glyph))};
    }
    return {Kind::refused, {}};
}

}  // namespace

PageKey pageKeyOf(const BrowserKey& key) {
    if (auto named = namedKey(key)) {
        return *named;
    }
    if (auto control = controlKey(key)) {
        return *control;
    }
    if (const auto typed = typedCodePoint(key.key)) {
        return characterKey(key, *typed);
    }
    return {};  // Dead, Process, Unidentified, Meta, media keys: the browser's
}

}  // namespace obc
