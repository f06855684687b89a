#include "console/window/sdl_keys.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace obc {
namespace {

using Kind = WindowKeyDown::Kind;

std::string nulAnd(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode symbol;
    std::uint16_t modifiers;
    Kind kind;
    std::string key;  // for Kind::key

    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

constexpr std::uint16_t kNone = KMOD_NONE;
constexpr std::uint16_t kNum = KMOD_NUM;

// Every kind of key the window meets, and what the PC gives for it.
const KeyCase kKeyCases[] = {
    // Keys with a scan code of their own.
    {"up", SDL_SCANCODE_UP, SDLK_UP, kNone, Kind::key, nulAnd(72)},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, kNone, Kind::key, nulAnd(80)},
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, kNone, Kind::key, nulAnd(75)},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kNone, Kind::key, nulAnd(77)},
    {"home", SDL_SCANCODE_HOME, SDLK_HOME, kNone, Kind::key, nulAnd(71)},
    {"end", SDL_SCANCODE_END, SDLK_END, kNone, Kind::key, nulAnd(79)},
    {"page_up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kNone, Kind::key, nulAnd(73)},
    {"page_down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNone, Kind::key, nulAnd(81)},
    {"insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, Kind::key, nulAnd(82)},
    {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, Kind::key, nulAnd(83)},
    {"f1", SDL_SCANCODE_F1, SDLK_F1, kNone, Kind::key, nulAnd(59)},
    {"f10", SDL_SCANCODE_F10, SDLK_F10, kNone, Kind::key, nulAnd(68)},
    {"f11", SDL_SCANCODE_F11, SDLK_F11, kNone, Kind::key, nulAnd(133)},
    {"f12", SDL_SCANCODE_F12, SDLK_F12, kNone, Kind::key, nulAnd(134)},
    {"shift_f1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, Kind::key, nulAnd(84)},
    {"ctrl_left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, Kind::key, nulAnd(115)},
    {"alt_up", SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT, Kind::key, nulAnd(152)},
    {"shift_up_stays_up", SDL_SCANCODE_UP, SDLK_UP, KMOD_RSHIFT, Kind::key, nulAnd(72)},
    {"caps_lock_up_stays_up", SDL_SCANCODE_UP, SDLK_UP, KMOD_CAPS, Kind::key, nulAnd(72)},
    // The keypad: the cursor keys with Num Lock off, digits as typed text with it on.
    {"keypad_8", SDL_SCANCODE_KP_8, SDLK_KP_8, kNone, Kind::key, nulAnd(72)},
    {"keypad_2", SDL_SCANCODE_KP_2, SDLK_KP_2, kNone, Kind::key, nulAnd(80)},
    {"keypad_4", SDL_SCANCODE_KP_4, SDLK_KP_4, kNone, Kind::key, nulAnd(75)},
    {"keypad_6", SDL_SCANCODE_KP_6, SDLK_KP_6, kNone, Kind::key, nulAnd(77)},
    {"keypad_7", SDL_SCANCODE_KP_7, SDLK_KP_7, kNone, Kind::key, nulAnd(71)},
    {"keypad_1", SDL_SCANCODE_KP_1, SDLK_KP_1, kNone, Kind::key, nulAnd(79)},
    {"keypad_9", SDL_SCANCODE_KP_9, SDLK_KP_9, kNone, Kind::key, nulAnd(73)},
    {"keypad_3", SDL_SCANCODE_KP_3, SDLK_KP_3, kNone, Kind::key, nulAnd(81)},
    {"keypad_0", SDL_SCANCODE_KP_0, SDLK_KP_0, kNone, Kind::key, nulAnd(82)},
    {"keypad_period", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNone, Kind::key, nulAnd(83)},
    {"keypad_5", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, Kind::keyDown, ""},
    {"keypad_8_num_lock", SDL_SCANCODE_KP_8, SDLK_KP_8, kNum, Kind::keyDown, ""},
    {"keypad_enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNum, Kind::key, "\r"},
    // Enter, Esc, Backspace and Tab, alone and with modifiers.
    {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, Kind::key, "\r"},
    {"ctrl_enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, Kind::key, "\n"},
    {"alt_enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, Kind::fullScreen, ""},
    {"esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, Kind::key, "\x1b"},
    {"alt_esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_LALT, Kind::key, nulAnd(1)},
    {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, Kind::key, "\b"},
    {"ctrl_backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL, Kind::key, "\x7f"},
    {"alt_backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LALT, Kind::key, nulAnd(14)},
    {"tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, Kind::key, "\t"},
    {"shift_tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, Kind::key, nulAnd(15)},
    // Ctrl-Pause is Ctrl-Break; Pause alone only goes down.
    {"ctrl_pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL, Kind::key, std::string(2, '\0')},
    {"pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kNone, Kind::keyDown, ""},
    // Shift, Ctrl, Alt and AltGr alone: a key going down without a character.
    {"left_shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, Kind::keyDown, ""},
    {"right_shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, Kind::keyDown, ""},
    {"left_ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, Kind::keyDown, ""},
    {"left_alt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, Kind::keyDown, ""},
    {"altgr", SDL_SCANCODE_RALT, SDLK_MODE, KMOD_MODE, Kind::keyDown, ""},
    {"caps_lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS, Kind::keyDown, ""},
    // Characters: typed text, plain or with Shift or AltGr; PC codes with Ctrl or Alt.
    {"letter", SDL_SCANCODE_A, SDLK_a, kNone, Kind::keyDown, ""},
    {"shifted_letter", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, Kind::keyDown, ""},
    {"altgr_q", SDL_SCANCODE_Q, SDLK_q, KMOD_MODE, Kind::keyDown, ""},
    {"european_key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, kNone, Kind::keyDown, ""},
    {"ctrl_c", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, Kind::key, "\x03"},
    {"ctrl_shift_c", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, Kind::key, "\x03"},
    // Ctrl follows the layout: the key where a French keyboard has A is Q's place.
    {"ctrl_a_azerty", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, Kind::key, "\x01"},
    {"ctrl_2", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, Kind::key, nulAnd(3)},
    {"ctrl_left_bracket", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, Kind::key,
     "\x1b"},
    {"ctrl_space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LCTRL, Kind::key, " "},
    {"ctrl_1", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, Kind::silent, ""},
    // Alt follows the key's place, as the PC's scan codes do.
    {"alt_x", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, Kind::key, nulAnd(45)},
    {"right_alt_x", SDL_SCANCODE_X, SDLK_x, KMOD_RALT, Kind::key, nulAnd(45)},
    {"alt_q", SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, Kind::key, nulAnd(16)},
    {"alt_m", SDL_SCANCODE_M, SDLK_m, KMOD_LALT, Kind::key, nulAnd(50)},
    {"alt_1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, Kind::key, nulAnd(120)},
    {"alt_equals", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT, Kind::key, nulAnd(131)},
    {"alt_space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LALT, Kind::silent, ""},
    {"ctrl_alt_x", SDL_SCANCODE_X, SDLK_x, KMOD_LCTRL | KMOD_LALT, Kind::silent, ""},
    {"super_x", SDL_SCANCODE_X, SDLK_x, KMOD_LGUI, Kind::silent, ""},
};

class SdlKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, GiveThePcKey) {
    const KeyCase& c = GetParam();
    const WindowKeyDown down = pcKeyDown(c.scancode, c.symbol, c.modifiers);
    EXPECT_EQ(static_cast<int>(down.kind), static_cast<int>(c.kind));
    EXPECT_EQ(down.key, c.key) << testing::PrintToString(down.key);
}

INSTANTIATE_TEST_SUITE_P(Table, SdlKeys, testing::ValuesIn(kKeyCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SdlText, TypedTextBecomesCodePageKeys) {
    const struct {
        const char* text;
        std::vector<std::string> keys;
        int refused;
    } cases[] = {
        {"a", {"a"}, 0},
        {"Zx", {"Z", "x"}, 0},
        {"\xC3\xA9", {"\x82"}, 0},      // é
        {"\xE2\x96\x88", {"\xDB"}, 0},  // the full block
        {"@", {"@"}, 0},                // as AltGr gives it
        {"\xE2\x82\xAC", {}, 1},        // the euro sign has no code page 437 form
        {"a\xE2\x82\xAC"
         "b",
         {"a", "b"},
         1},  // the others are kept
    };
    for (const auto& c : cases) {
        const TypedKeys typed = pcKeysFromText(c.text);
        EXPECT_EQ(typed.keys, c.keys) << c.text;
        EXPECT_EQ(typed.refused, c.refused) << c.text;
    }
}

}  // namespace
}  // namespace obc
