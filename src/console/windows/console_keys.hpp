#pragma once

#include <cstdint>

#include "console/keys.hpp"

namespace obc {

// A key record of the Windows console input (KEY_EVENT_RECORD), in the console's own terms:
// the virtual-key code of the layout, the UTF-16 unit it types (0 for none) and the state of
// the modifier keys (dwControlKeyState).
struct ConsoleKeyRecord {
    bool down = true;
    std::uint16_t virtualKey = 0;
    char16_t unit = 0;
    std::uint32_t controlState = 0;
};

// The bits of dwControlKeyState.
namespace console_state {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kNumLock = 0x0020;
inline constexpr std::uint32_t kCapsLock = 0x0080;
}  // namespace console_state

// What a key record gives, as the PC keyboard would.
struct ConsoleKey {
    enum class Kind {
        none,     // a key going up, or one the program takes elsewhere (Ctrl-Break)
        key,      // `key` is a PC key (Enter, Ctrl-C, an extended key)
        text,     // `key` is a typed character's code page 437 byte
        keyDown,  // a key going down that gives no character (Shift alone), or a combination the
                  // PC has no code for
        refused,  // a typed character with no code page 437 form
    };
    Kind kind = Kind::none;
    KeyResult key;
};

ConsoleKey pcKeyFromRecord(const ConsoleKeyRecord& record);

}  // namespace obc
