#include "console/web/browser_keys.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace obc {
namespace {

using Kind = PageKey::Kind;

struct Case {
    const char* name;
    BrowserKey key;
    PageKey expected;

    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

std::string bytes(std::initializer_list<int> codes) {
    std::string out;
    for (int code : codes) {
        out.push_back(static_cast<char>(code));
    }
    return out;
}

PageKey key(std::initializer_list<int> codes) {
    return {Kind::key, bytes(codes)};
}
PageKey text(int code) {
    return {Kind::text, bytes({code})};
}

const PageKey kKeyDown{Kind::keyDown, {}};
const PageKey kIgnored{Kind::ignored, {}};
const PageKey kRefused{Kind::refused, {}};

// The browser's keydown (key, code, Shift, Ctrl, Alt, AltGr) and what the PC gives for it.
const Case kCases[] = {
    {"letter", {"a", "KeyA"}, text('a')},
    {"shifted letter", {"A", "KeyA", true}, text('A')},
    {"space", {" ", "Space"}, text(' ')},
    {"latin letter in code page 437", {"\xC3\xA9", "KeyE"}, text(0x82)},                 // é
    {"AltGr character", {"\xE2\x82\xAC", "KeyE", false, false, false, true}, kRefused},  // €
    {"AltGr as Ctrl and Alt", {"@", "KeyQ", false, true, true, false}, text('@')},
    {"character beyond code page 437", {"\xE2\x82\xAC", "KeyE"}, kRefused},
    {"Enter", {"Enter", "Enter"}, key({13})},
    {"keypad Enter", {"Enter", "NumpadEnter"}, key({13})},
    {"Ctrl-Enter", {"Enter", "Enter", false, true}, key({10})},
    {"Esc", {"Escape", "Escape"}, key({27})},
    {"Backspace", {"Backspace", "Backspace"}, key({8})},
    {"Tab", {"Tab", "Tab"}, key({9})},
    {"Shift-Tab", {"Tab", "Tab", true}, key({0, 15})},
    {"Up", {"ArrowUp", "ArrowUp"}, key({0, 72})},
    {"Down", {"ArrowDown", "ArrowDown"}, key({0, 80})},
    {"keypad 2 with Num Lock off", {"ArrowDown", "Numpad2"}, key({0, 80})},
    {"keypad 2 with Num Lock on", {"2", "Numpad2"}, text('2')},
    {"section sign, a glyph of code 21", {"\xC2\xA7", "Digit3", true}, text(21)},
    {"smiley", {"\xE2\x98\xBA", "KeyQ", false, false, false, true}, text(1)},
    {"Insert", {"Insert", "Insert"}, key({0, 82})},
    {"Delete", {"Delete", "Delete"}, key({0, 83})},
    {"Ctrl-Left", {"ArrowLeft", "ArrowLeft", false, true}, key({0, 115})},
    {"Alt-Up", {"ArrowUp", "ArrowUp", false, false, true}, key({0, 152})},
    {"F1", {"F1", "F1"}, key({0, 59})},
    {"Shift-F1", {"F1", "F1", true}, key({0, 84})},
    {"F12", {"F12", "F12"}, key({0, 134})},
    {"Ctrl-C", {"c", "KeyC", false, true}, key({3})},
    {"Ctrl-Shift-C", {"C", "KeyC", true, true}, key({3})},
    {"Alt-X", {"x", "KeyX", false, false, true}, key({0, 45})},
    {"Alt with a letter typed as another", {"\xC3\xA5", "KeyA", false, false, true}, key({0, 30})},
    {"Ctrl-Pause is Ctrl-Break", {"Cancel", "Pause", false, true}, key({0, 0})},
    {"Pause alone", {"Pause", "Pause"}, kKeyDown},
    {"Shift alone", {"Shift", "ShiftLeft", true}, kKeyDown},
    {"Ctrl alone", {"Control", "ControlRight", false, true}, kKeyDown},
    {"Alt alone", {"Alt", "AltLeft", false, false, true}, kKeyDown},
    {"Ctrl-2", {"2", "Digit2", false, true}, key({0, 3})},
    {"Ctrl with a key the PC has no code for", {"1", "Digit1", false, true}, kKeyDown},
    {"dead key", {"Dead", "BracketLeft"}, kIgnored},
    {"input method", {"Process", "KeyA"}, kIgnored},
    {"Meta alone", {"Meta", "MetaLeft"}, kIgnored},
    {"unknown key", {"Unidentified", ""}, kIgnored},
};

class BrowserKeys : public testing::TestWithParam<Case> {};

TEST_P(BrowserKeys, GiveThePcResult) {
    EXPECT_EQ(pageKeyOf(GetParam().key), GetParam().expected);
}

std::string caseName(const testing::TestParamInfo<Case>& param) {
    std::string name;
    for (const char* c = param.param.name; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserKeys, testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace obc
