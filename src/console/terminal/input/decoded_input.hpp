#pragma once

#include <optional>
#include <vector>

#include "console/keys.hpp"
#include "console/ticks.hpp"

namespace obc {

// What the decoder makes of the bytes from the terminal.
struct DecodedInput {
    enum class Kind {
        key,               // a key result for the console (one character, or NUL and a scan code)
        text,              // a typed or pasted character: its code page 437 byte in `key`, a
                           // glyph even below 32 (the section sign is 21)
        keyDown,           // a key went down that gives no character (Shift or Ctrl alone)
        refused,           // a typed character that code page 437 cannot hold: the device beeps
        keyboardProtocol,  // the terminal answered the keyboard-protocol query (flags in `key`,
                           // as decimal digits: "0" when none are set)
        suspend,           // Ctrl-Z: the program is to be suspended, as by SIGTSTP
        cursorPosition,    // a board caller's terminal reported its cursor ("row;column" in
                           // `key`): its size, after the cursor was sent to the far corner
        paletteSettable,   // a board caller's terminal reported that its palette can be set
        cursorStyle,       // the terminal's cursor style (DECSCUSR 0 to 6, the digit in `key`),
                           // as its answer to DECRQSS reported it
    };
    Kind kind = Kind::key;
    KeyResult key;
    Time at{};  // arrival time of the input's first byte
};

// A typed character as the console takes it: its code page 437 byte as text, or refused.
DecodedInput typedCharacter(char32_t codePoint, Time at);

// Appends the key, if there is one (the PC may have no code for what was pressed).
void appendKey(std::optional<KeyResult> key, Time at, std::vector<DecodedInput>& out);

}  // namespace obc
