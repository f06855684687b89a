#pragma once

#include <string_view>

#include "console/keys.hpp"

namespace obc {

// A key going down in the page, as the browser's keydown event reports it.
struct BrowserKey {
    std::string_view key;   // the character it types, or the key's name ("ArrowUp", "Shift")
    std::string_view code;  // the physical key ("KeyC", "Pause", "ShiftLeft")
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool altGraph = false;  // the key types the third character of a key (AltGr held)
};

// What the program makes of a browser key.
struct PageKey {
    enum class Kind {
        ignored,  // not the program's (a dead key, an input method, Meta): the browser keeps it
        key,      // a key result
        text,     // a typed character: its code page 437 byte, a glyph even below 32 (the section
                  // sign is 21, as Ctrl-U is)
        keyDown,  // a key going down that gives no character (Shift alone): it only ends a pause
        refused,  // a character that code page 437 lacks: taken, with a beep
    };
    Kind kind = Kind::ignored;
    KeyResult key;

    friend bool operator==(const PageKey&, const PageKey&) = default;
};

// The PC's result for a browser key: typed characters in code page 437, the extended keys by the
// PC's table, Ctrl and Alt combinations as the PC codes them, Ctrl-Pause as Ctrl-Break.
PageKey pageKeyOf(const BrowserKey& key);

}  // namespace obc
