#include "run/key_viewer.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace obc {
namespace {

constexpr int kTextColour = 7;
constexpr std::string_view kHeading =
    "Each key as the program reads it. Esc twice, Ctrl-C or Ctrl-Break ends.";
constexpr std::size_t kNameColumn = 10;

// Names of the extended keys, by scan code, where the PC gives one alone.
struct ScanName {
    std::uint8_t scan;
    std::string_view name;
};
constexpr std::array<ScanName, 20> kScanNames = {{
    {15, "Shift-Tab"},   {71, "Home"},      {72, "Up"},         {73, "PgUp"},
    {75, "Left"},        {77, "Right"},     {79, "End"},        {80, "Down"},
    {81, "PgDn"},        {82, "Ins"},       {83, "Del"},        {115, "Ctrl-Left"},
    {116, "Ctrl-Right"}, {117, "Ctrl-End"}, {118, "Ctrl-PgDn"}, {119, "Ctrl-Home"},
    {132, "Ctrl-PgUp"},  {133, "F11"},      {134, "F12"},       {0, "Ctrl-Break"},
}};

// F1 to F10 (59 to 68), then the same with Shift, Ctrl and Alt (84 to 113, ten each).
std::string functionKeyName(std::uint8_t scan) {
    if (scan <= 68) {
        return "F" + std::to_string(scan - 58);
    }
    constexpr std::array<std::string_view, 3> kModifiers = {"Shift-", "Ctrl-", "Alt-"};
    const auto index = static_cast<std::size_t>(scan - 84);
    return std::string(kModifiers[index / 10]) + "F" + std::to_string(index % 10 + 1);
}

// Alt with a letter gives the letter's scan code, in the rows of the keyboard.
std::string altLetterName(std::uint8_t scan) {
    constexpr std::string_view kRows = "QWERTYUIOP    ASDFGHJKL     ZXCVBNM";
    return std::string("Alt-") + kRows[static_cast<std::size_t>(scan - 16)];
}

std::string extendedName(std::uint8_t scan) {
    for (const ScanName& entry : kScanNames) {
        if (entry.scan == scan) {
            return std::string(entry.name);
        }
    }
    if (scan >= 59 && scan <= 113 && !(scan > 68 && scan < 84)) {
        return functionKeyName(scan);
    }
    if ((scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50)) {
        return altLetterName(scan);
    }
    return "scan code " + std::to_string(scan);
}

std::string ordinaryName(char code) {
    const auto value = static_cast<std::uint8_t>(code);
    switch (value) {
        case 8:
            return "Backspace";
        case 9:
            return "Tab";
        case 13:
            return "Enter";
        case 27:
            return "Esc";
        case 127:
            return "Ctrl-Backspace";
        default:
            break;
    }
    if (value < 32) {
        return std::string("Ctrl-") + static_cast<char>('@' + value);
    }
    return std::string(1, code);  // the glyph it types, shown as the program shows it
}

std::string padded(std::string text) {
    if (text.size() < kNameColumn) {
        text.resize(kNameColumn, ' ');
    }
    return text;
}

}  // namespace

std::string keyLine(const KeyResult& key) {
    if (key.size() == 2 && key[0] == '\0') {
        const auto scan = static_cast<std::uint8_t>(key[1]);
        return padded("0 " + std::to_string(scan)) + extendedName(scan);
    }
    if (key.size() == 1) {
        return padded(std::to_string(static_cast<std::uint8_t>(key[0]))) + ordinaryName(key[0]);
    }
    return padded(std::to_string(key.size()) + " bytes") + "?";
}

int showKeys(Console& console) {
    console.enterColourMode();
    console.clearScreen();
    console.setColour(kTextColour);
    console.writeLine(kHeading);
    console.writeLine("");
    bool escBefore = false;
    for (;;) {
        const KeyResult key = console.pollKey();
        if (key.empty()) {
            continue;
        }
        console.writeLine(keyLine(key));
        if (key == key::kCtrlC || key == key::kCtrlBreak || (key == key::kEsc && escBefore)) {
            break;
        }
        escBefore = key == key::kEsc;
    }
    console.enterTextMode();
    return 0;
}

}  // namespace obc
