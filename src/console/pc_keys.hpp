#pragma once

#include <cstdint>
#include <optional>

#include "console/keys.hpp"

namespace obc {

// The PC's answers for keys pressed with modifiers: the one table from which every form of a key
// takes its result (a terminal's sequences, the window's and the web page's keys).

// The keys that have a scan code of their own, whatever form the terminal sends them in.
enum class NamedKey : std::uint8_t {
    up,
    down,
    left,
    right,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

// Modifiers held with a key. `other` is Super or Hyper, for which the PC has no codes.
struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool other = false;
    bool capsLock = false;
};

// The terminals' modifier parameter is 1 + a set of these bits; absent or 0 means none.
namespace modifier {
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kAlt = 2;
inline constexpr unsigned kCtrl = 4;
inline constexpr unsigned kSuper = 8;
inline constexpr unsigned kHyper = 16;
inline constexpr unsigned kMeta = 32;
inline constexpr unsigned kCapsLock = 64;
inline constexpr unsigned kNumLock = 128;
constexpr unsigned parameter(unsigned bits) {
    return bits + 1;
}
inline constexpr unsigned kNone = parameter(0);
}  // namespace modifier

// Decodes the terminals' modifier parameter. Meta counts as Alt; Num Lock changes nothing.
Modifiers modifiersFromParameter(unsigned parameter);

// What the PC gives for a named key with modifiers; nothing where it has no code (Ctrl with Alt,
// Super). Shift alone changes only the function keys.
std::optional<KeyResult> pcKey(NamedKey key, Modifiers modifiers);

// Alt with the key of this ASCII character (either case of a letter): NUL and the scan code of
// the key, for the letters, the digits and the unshifted punctuation of the main block.
std::optional<KeyResult> altCharacterKey(char32_t character);

// Ctrl with the key of this ASCII character: the control code (Ctrl-A is 1, Ctrl-C is 3), or
// what else the PC gives (Ctrl-2 is NUL 3, Ctrl-Space is a space).
std::optional<KeyResult> ctrlCharacterKey(char32_t character);

// A control byte from the terminal as the PC gives it: NUL is Ctrl-2 (NUL 3), LF (from a keypad)
// and CR are Enter, DEL and BS are Backspace, every other code is itself (Ctrl-A is 1, Tab 9).
KeyResult controlByteKey(std::uint8_t byte);

// ESC and a byte at once: that key with Alt (Alt-A for "a" or "A", Alt-Enter for CR), where the PC
// has a code for it.
std::optional<KeyResult> altByteKey(std::uint8_t byte);

// PC codes of keys that terminals send as control bytes or protocol key numbers.
namespace pc {
inline constexpr std::uint8_t kAltEsc = 1;
inline constexpr std::uint8_t kCtrlAt = 3;  // Ctrl-2 / Ctrl-@, which terminals send as NUL
inline constexpr std::uint8_t kAltBackspace = 14;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltEnter = 28;
inline constexpr std::uint8_t kCtrlTab = 148;
inline constexpr std::uint8_t kAltTab = 165;
inline constexpr char kCtrlEnter = 10;
inline constexpr char kCtrlBackspace = 127;
inline constexpr char kTab = 9;
}  // namespace pc

}  // namespace obc
