#include "console/terminal/output/escape_codes.hpp"

#include <charconv>

namespace obc::escape {
namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kHexDigits = "0123456789abcdef";

void appendNumber(std::string& out, int value) {
    char digits[12];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void appendHexByte(std::string& out, std::uint8_t value) {
    out.push_back(kHexDigits[value >> 4]);
    out.push_back(kHexDigits[value & 0xF]);
}

}  // namespace

std::string keyboardProtocolPush(int flags) {
    std::string out(kCsi);
    out.push_back('>');
    appendNumber(out, flags);
    out.push_back('u');
    return out;
}

std::string cursorStyle(char style) {
    std::string out(kCsi);
    out.push_back(style);
    out += " q";
    return out;
}

std::string windowSizeRequest(int rows, int columns) {
    std::string out(kCsi);
    out += "8;";
    appendNumber(out, rows);
    out.push_back(';');
    appendNumber(out, columns);
    out.push_back('t');
    return out;
}

void appendCursorPosition(std::string& out, int row, int column) {
    out += kCsi;
    if (row != 1 || column != 1) {
        appendNumber(out, row);
    }
    if (column != 1) {
        out.push_back(';');
        appendNumber(out, column);
    }
    out.push_back('H');
}

void appendCursorForward(std::string& out, int columns) {
    out += kCsi;
    if (columns != 1) {
        appendNumber(out, columns);
    }
    out.push_back('C');
}

void appendCursorColumn(std::string& out, int column) {
    out += kCsi;
    if (column != 1) {
        appendNumber(out, column);
    }
    out.push_back('G');
}

void appendTrueColourForeground(std::string& out, Rgb8 colour) {
    out += kCsi;
    out += "38;2;";
    appendNumber(out, colour.red);
    out.push_back(';');
    appendNumber(out, colour.green);
    out.push_back(';');
    appendNumber(out, colour.blue);
    out.push_back('m');
}

void appendLinuxForeground(std::string& out, int index, int previous) {
    const bool bright = index >= 8;
    out += kCsi;
    if (previous < 0 || (previous >= 8) != bright) {
        out += bright ? "1;" : "22;";
    }
    out.push_back('3');
    out.push_back(static_cast<char>('0' + (index & 7)));
    out.push_back('m');
}

void appendPaletteEntry(std::string& out, int index, Rgb8 colour) {
    out += "\x1b]4;";
    appendNumber(out, index);
    out += ";rgb:";
    appendHexByte(out, colour.red);
    out.push_back('/');
    appendHexByte(out, colour.green);
    out.push_back('/');
    appendHexByte(out, colour.blue);
    out += "\x1b\\";
}

void appendLinuxPaletteEntry(std::string& out, int index, Rgb8 colour) {
    out += "\x1b]P";
    out.push_back(kHexDigits[static_cast<std::size_t>(index & 0xF)]);
    appendHexByte(out, colour.red);
    appendHexByte(out, colour.green);
    appendHexByte(out, colour.blue);
}

}  // namespace obc::escape
