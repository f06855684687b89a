#pragma once

#include <SDL2/SDL_keyboard.h>
#include <string_view>
#include <vector>

#include "console/keys.hpp"

namespace obc {

// What a key going down in the window gives, as the PC keyboard would.
struct WindowKeyDown {
    enum class Kind {
        key,         // `key` is the PC key
        keyDown,     // only a key going down (Shift alone); its text, if any, follows as typed text
        silent,      // a key going down with Ctrl or Alt that the PC gives no code for
        fullScreen,  // Alt-Enter: the window's own key, not the program's
    };
    Kind kind = Kind::keyDown;
    KeyResult key;
    // A character key with Ctrl or Alt: a text event right after it only echoes the character
    // and is dropped.
    bool echoDropped = false;
};

// The PC key for an SDL key-down: its scan code (the key's place on the keyboard), the symbol of
// the keyboard layout, and the modifier state.
WindowKeyDown pcKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, std::uint16_t modifiers);

// Typed text as code page 437 keys, character by character; a character without a code page 437
// form is counted in `refused`.
struct TypedKeys {
    std::vector<KeyResult> keys;
    int refused = 0;
};
TypedKeys pcKeysFromText(std::string_view utf8);

}  // namespace obc
