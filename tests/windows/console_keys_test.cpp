/*
 * Feeds single console key records to pcKeyFromRecord and compares the kind and bytes it gives
 * with a table. Each KeyCase row holds a record and its expected answer. ConsoleKeys hands the
 * rows to one test body, and the row's name ends the test's name, as in
 * Table/ConsoleKeys.GiveWhatThePcKeyboardGives/CtrlC. Extended keys are expected as two bytes, a
 * NUL and a code.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "console/windows/console_keys.hpp"

namespace obc {
namespace {

using Kind = ConsoleKey::Kind;

// dwControlKeyState as the console reports it (wincon.h).
constexpr std::uint32_t kRightAlt = 0x01;
// Each constant is a single bit, so states are joined with |: left Ctrl and left Alt make 0x0A,
// left Ctrl and right Alt make 0x09, the state AltGr gives.
constexpr std::uint32_t kLeftAlt = 0x02;
constexpr std::uint32_t kLeftCtrl = 0x08;
constexpr std::uint32_t kShift = 0x10;
constexpr std::uint32_t kNumLock = 0x20;

struct KeyCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of the struct's raw bytes.
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
    ConsoleKeyRecord record;
    Kind kind;
    // Kept with its length because extended keys start with NUL: std::string("\0H", 2) holds both
    // bytes, where the bare literal would make an empty string.
    std::string key;
};

class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, GiveWhatThePcKeyboardGives) {
    const KeyCase& c = GetParam();
    // One record goes in at a time, so the halves of a surrogate pair are separate rows: 0xD83D
    // gives refused and 0xDE00 gives none, one refusal for the one character.
    const ConsoleKey key = pcKeyFromRecord(c.record);
    // The bytes alone can't tell the answers apart: none, keyDown and refused all come with an
    // empty key.
    EXPECT_EQ(key.kind, c.kind);
    EXPECT_EQ(key.key, c.key);
}

// Records as Windows's console delivers them: the virtual-key code of the layout, the UTF-16
// character typed, the modifier state.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleKeys,
    ::testing::Values(
        KeyCase{"Up", {true, 0x26, 0, 0}, Kind::key, std::string("\0H", 2)},
        KeyCase{"UpOfTheKeypadNumLockOff", {true, 0x26, 0, 0}, Kind::key, std::string("\0H", 2)},
        KeyCase{"CtrlLeft", {true, 0x25, 0, kLeftCtrl}, Kind::key, std::string("\0s", 2)},
        KeyCase{"F1", {true, 0x70, 0, 0}, Kind::key, std::string("\0;", 2)},
        KeyCase{"ShiftF1", {true, 0x70, 0, kShift}, Kind::key, std::string("\0T", 2)},
        KeyCase{"Delete", {true, 0x2E, 0, 0}, Kind::key, std::string("\0S", 2)},
        KeyCase{"CtrlAltUpHasNoCode", {true, 0x26, 0, kLeftCtrl | kLeftAlt}, Kind::keyDown, ""},
        KeyCase{"CtrlC", {true, 'C', 3, kLeftCtrl}, Kind::key, "\x03"},
        KeyCase{"CtrlJ", {true, 'J', 10, kLeftCtrl}, Kind::key, "\n"},
        KeyCase{"Ctrl2", {true, '2', 0, kLeftCtrl}, Kind::key, std::string("\0\x03", 2)},
        KeyCase{"AltX", {true, 'X', u'x', kLeftAlt}, Kind::key, std::string("\0-", 2)},
        KeyCase{"Enter", {true, 0x0D, u'\r', 0}, Kind::key, "\r"},
        KeyCase{"CtrlEnter", {true, 0x0D, u'\n', kLeftCtrl}, Kind::key, "\n"},
        KeyCase{"Esc", {true, 0x1B, 0x1B, 0}, Kind::key, "\x1b"},
        KeyCase{"AltEsc", {true, 0x1B, 0x1B, kLeftAlt}, Kind::key, std::string("\0\x01", 2)},
        KeyCase{"Backspace", {true, 0x08, 8, 0}, Kind::key, "\b"},
        KeyCase{"CtrlBackspace", {true, 0x08, 127, kLeftCtrl}, Kind::key, "\x7f"},
        KeyCase{"ShiftTab", {true, 0x09, 9, kShift}, Kind::key, std::string("\0\x0f", 2)},
        KeyCase{"LetterIsText", {true, 'A', u'a', 0}, Kind::text, "a"},
        KeyCase{"AccentedLetterIsItsCodePageByte", {true, 0xDE, u'\u00e9', 0}, Kind::text, "\x82"},
        KeyCase{"SectionSignIsText21", {true, 0xBF, u'\u00a7', kShift}, Kind::text, "\x15"},
        KeyCase{"AltGrCharacterIsText", {true, 'Q', u'@', kLeftCtrl | kRightAlt}, Kind::text, "@"},
        KeyCase{"KeypadDigitNumLockOn", {true, 0x68, u'8', kNumLock}, Kind::text, "8"},
        KeyCase{
            "EuroSignIsRefused", {true, 'E', u'\u20ac', kLeftCtrl | kRightAlt}, Kind::refused, ""},
        KeyCase{"FirstHalfOfAPairIsRefused", {true, 0, 0xD83D, 0}, Kind::refused, ""},
        KeyCase{"SecondHalfIsNotRefusedAgain", {true, 0, 0xDE00, 0}, Kind::none, ""},
        KeyCase{"ShiftAloneGoesDown", {true, 0x10, 0, kShift}, Kind::keyDown, ""},
        KeyCase{"KeyUpIsNothing", {false, 'A', u'a', 0}, Kind::none, ""},
        KeyCase{
            "CtrlBreakComesThroughTheControlHandler", {true, 0x03, 0, kLeftCtrl}, Kind::none, ""}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace obc
