#include "console/window/sdl_keys.hpp"

#include <array>

#include "console/cp437.hpp"
#include "console/pc_keys.hpp"

namespace obc {
namespace {

// How a key of the SDL keyboard is taken.
enum class Role : std::uint8_t {
    named,      // a key with a scan code of its own (cursor, editing and function keys)
    keypad,     // a keypad key: a cursor key with Num Lock off, typed text with it on
    character,  // a key of the main block: typed text, or a PC code with Ctrl or Alt
    enter,
    escape,
    backspace,
    tab,
    pause,  // Ctrl-Break with Ctrl, a key going down without
};

struct KeyRow {
    SDL_Scancode scancode;
    Role role;
    NamedKey named;  // for named keys and the keypad with Num Lock off
    char us;         // for character keys: the key's character on a US keyboard, for Alt
};

constexpr KeyRow named(SDL_Scancode scancode, NamedKey key) {
    return {scancode, Role::named, key, 0};
}
constexpr KeyRow keypad(SDL_Scancode scancode, NamedKey key) {
    return {scancode, Role::keypad, key, 0};
}
constexpr KeyRow character(SDL_Scancode scancode, char us) {
    return {scancode, Role::character, NamedKey::up, us};
}
constexpr KeyRow special(SDL_Scancode scancode, Role role) {
    return {scancode, role, NamedKey::up, 0};
}

// Every key the PC gives a code for. Keys not listed (Shift, Ctrl, Alt, AltGr, Caps Lock, the
// keypad's 5 with Num Lock off, ...) only go down; their text, if any, comes as typed text.
constexpr auto kKeyTable = std::to_array<KeyRow>({
    named(SDL_SCANCODE_UP, NamedKey::up),
    named(SDL_SCANCODE_DOWN, NamedKey::down),
    named(SDL_SCANCODE_LEFT, NamedKey::left),
    named(SDL_SCANCODE_RIGHT, NamedKey::right),
    named(SDL_SCANCODE_HOME, NamedKey::home),
    named(SDL_SCANCODE_END, NamedKey::end),
    named(SDL_SCANCODE_PAGEUP, NamedKey::pageUp),
    named(SDL_SCANCODE_PAGEDOWN, NamedKey::pageDown),
    named(SDL_SCANCODE_INSERT, NamedKey::insert),
    named(SDL_SCANCODE_DELETE, NamedKey::del),
    named(SDL_SCANCODE_F1, NamedKey::f1),
    named(SDL_SCANCODE_F2, NamedKey::f2),
    named(SDL_SCANCODE_F3, NamedKey::f3),
    named(SDL_SCANCODE_F4, NamedKey::f4),
    named(SDL_SCANCODE_F5, NamedKey::f5),
    named(SDL_SCANCODE_F6, NamedKey::f6),
    named(SDL_SCANCODE_F7, NamedKey::f7),
    named(SDL_SCANCODE_F8, NamedKey::f8),
    named(SDL_SCANCODE_F9, NamedKey::f9),
    named(SDL_SCANCODE_F10, NamedKey::f10),
    named(SDL_SCANCODE_F11, NamedKey::f11),
    named(SDL_SCANCODE_F12, NamedKey::f12),
    // The keypad with Num Lock off is the cursor block of the first PC keyboards.
    keypad(SDL_SCANCODE_KP_8, NamedKey::up),
    keypad(SDL_SCANCODE_KP_2, NamedKey::down),
    keypad(SDL_SCANCODE_KP_4, NamedKey::left),
    keypad(SDL_SCANCODE_KP_6, NamedKey::right),
    keypad(SDL_SCANCODE_KP_7, NamedKey::home),
    keypad(SDL_SCANCODE_KP_1, NamedKey::end),
    keypad(SDL_SCANCODE_KP_9, NamedKey::pageUp),
    keypad(SDL_SCANCODE_KP_3, NamedKey::pageDown),
    keypad(SDL_SCANCODE_KP_0, NamedKey::insert),
    keypad(SDL_SCANCODE_KP_PERIOD, NamedKey::del),
    special(SDL_SCANCODE_RETURN, Role::enter),
    special(SDL_SCANCODE_KP_ENTER, Role::enter),
    special(SDL_SCANCODE_ESCAPE, Role::escape),
    special(SDL_SCANCODE_BACKSPACE, Role::backspace),
    special(SDL_SCANCODE_TAB, Role::tab),
    special(SDL_SCANCODE_PAUSE, Role::pause),
    character(SDL_SCANCODE_A, 'a'),
    character(SDL_SCANCODE_B, 'b'),
    character(SDL_SCANCODE_C, 'c'),
    character(SDL_SCANCODE_D, 'd'),
    character(SDL_SCANCODE_E, 'e'),
    character(SDL_SCANCODE_F, 'f'),
    character(SDL_SCANCODE_G, 'g'),
    character(SDL_SCANCODE_H, 'h'),
    character(SDL_SCANCODE_I, 'i'),
    character(SDL_SCANCODE_J, 'j'),
    character(SDL_SCANCODE_K, 'k'),
    character(SDL_SCANCODE_L, 'l'),
    character(SDL_SCANCODE_M, 'm'),
    character(SDL_SCANCODE_N, 'n'),
    character(SDL_SCANCODE_O, 'o'),
    character(SDL_SCANCODE_P, 'p'),
    character(SDL_SCANCODE_Q, 'q'),
    character(SDL_SCANCODE_R, 'r'),
    character(SDL_SCANCODE_S, 's'),
    character(SDL_SCANCODE_T, 't'),
    character(SDL_SCANCODE_U, 'u'),
    character(SDL_SCANCODE_V, 'v'),
    character(SDL_SCANCODE_W, 'w'),
    character(SDL_SCANCODE_X, 'x'),
    character(SDL_SCANCODE_Y, 'y'),
    character(SDL_SCANCODE_Z, 'z'),
    character(SDL_SCANCODE_1, '1'),
    character(SDL_SCANCODE_2, '2'),
    character(SDL_SCANCODE_3, '3'),
    character(SDL_SCANCODE_4, '4'),
    character(SDL_SCANCODE_5, '5'),
    character(SDL_SCANCODE_6, '6'),
    character(SDL_SCANCODE_7, '7'),
    character(SDL_SCANCODE_8, '8'),
    character(SDL_SCANCODE_9, '9'),
    character(SDL_SCANCODE_0, '0'),
    character(SDL_SCANCODE_MINUS, '-'),
    character(SDL_SCANCODE_EQUALS, '='),
    character(SDL_SCANCODE_LEFTBRACKET, '['),
    character(SDL_SCANCODE_RIGHTBRACKET, ']'),
    character(SDL_SCANCODE_SEMICOLON, ';'),
    character(SDL_SCANCODE_APOSTROPHE, '\''),
    character(SDL_SCANCODE_GRAVE, '`'),
    character(SDL_SCANCODE_BACKSLASH, '\\'),
    character(SDL_SCANCODE_COMMA, ','),
    character(SDL_SCANCODE_PERIOD, '.'),
    character(SDL_SCANCODE_SLASH, '/'),
    character(SDL_SCANCODE_SPACE, ' '),
});

const KeyRow* rowOf(SDL_Scancode scancode) {
    for (const KeyRow& row : kKeyTable) {
        if (row.scancode == scancode) {
            return &row;
        }
    }
    return nullptr;
}

// AltGr is not Alt: SDL reports it as the mode key, and the characters it makes are typed text.
Modifiers modifiersOf(std::uint16_t state) {
    Modifiers m;
    m.shift = (state & KMOD_SHIFT) != 0;
    m.ctrl = (state & KMOD_CTRL) != 0;
    m.alt = (state & KMOD_ALT) != 0;
    m.other = (state & KMOD_GUI) != 0;
    m.capsLock = (state & KMOD_CAPS) != 0;
    return m;
}

WindowKeyDown pcCode(KeyResult result) {
    return {WindowKeyDown::Kind::key, std::move(result)};
}
WindowKeyDown keyOrSilent(const std::optional<KeyResult>& result) {
    return result ? pcCode(*result) : WindowKeyDown{WindowKeyDown::Kind::silent, {}};
}

// The code of a main-block key with Ctrl or Alt. Ctrl follows the layout's letter (Ctrl-A is the
// key showing A); Alt gives the scan code of the key's place, as the PC does.
WindowKeyDown characterKey(const KeyRow& row, SDL_Keycode symbol, Modifiers m) {
    if (!m.other && !m.ctrl && !m.alt) {
        return {};  // typed text follows
    }
    WindowKeyDown down{WindowKeyDown::Kind::silent, {}, true};
    std::optional<KeyResult> code;
    if (m.other || (m.ctrl && m.alt)) {
        code = std::nullopt;
    } else if (m.alt) {
        code = altCharacterKey(static_cast<char32_t>(row.us));
    } else {
        const bool ascii = symbol > 0 && symbol < 0x80;
        code =
            ctrlCharacterKey(ascii ? static_cast<char32_t>(symbol) : static_cast<char32_t>(row.us));
    }
    if (code) {
        down.kind = WindowKeyDown::Kind::key;
        down.key = *code;
    }
    return down;
}

// Enter, Esc, Backspace and Tab: their plain code, or what the PC gives with a modifier.
WindowKeyDown editingKey(char plain, std::optional<KeyResult> ctrl, std::optional<KeyResult> alt,
                         std::optional<KeyResult> shift, Modifiers m) {
    if (m.alt) {
        return keyOrSilent(alt);
    }
    if (m.ctrl) {
        return keyOrSilent(ctrl);
    }
    if (m.shift && shift) {
        return pcCode(*shift);
    }
    return pcCode(ordinaryKey(plain));
}

}  // namespace

WindowKeyDown pcKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, std::uint16_t state) {
    const KeyRow* row = rowOf(scancode);
    if (row == nullptr) {
        return {};
    }
    const Modifiers m = modifiersOf(state);
    switch (row->role) {
        case Role::named:
            return keyOrSilent(pcKey(row->named, m));
        case Role::keypad:
            if ((state & KMOD_NUM) != 0) {
                return {};  // the digit comes as typed text
            }
            return keyOrSilent(pcKey(row->named, m));
        case Role::character:
            return characterKey(*row, symbol, m);
        case Role::enter:
            if (m.alt && !m.ctrl) {
                return {WindowKeyDown::Kind::fullScreen, {}};
            }
            return editingKey(kEnterCode, ordinaryKey(pc::kCtrlEnter), std::nullopt, std::nullopt,
                              m);
        case Role::escape:
            return editingKey(kEscCode, std::nullopt, extendedKey(pc::kAltEsc), std::nullopt, m);
        case Role::backspace:
            return editingKey(kBackspace, ordinaryKey(pc::kCtrlBackspace),
                              extendedKey(pc::kAltBackspace), std::nullopt, m);
        case Role::tab:
            return editingKey(pc::kTab, extendedKey(pc::kCtrlTab), extendedKey(pc::kAltTab),
                              extendedKey(pc::kShiftTab), m);
        case Role::pause:
            if (m.ctrl) {
                return pcCode(key::kCtrlBreak);
            }
            return {};
    }
    return {};
}

TypedKeys pcKeysFromText(std::string_view utf8) {
    TypedKeys typed;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i) {
            point = (point << 6) | (static_cast<std::uint8_t>(utf8[at + i]) & 0x3Fu);
        }
        at += length;
        if (const auto byte = cp437FromUnicode(point)) {
            typed.keys.push_back(ordinaryKey(static_cast<char>(*byte)));
        } else {
            ++typed.refused;
        }
    }
    return typed;
}

}  // namespace obc
