#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace obc {

// Code page 437, the character set of every screen text and every typed answer.

// The glyph that a byte shows, as a Unicode code point (all 256 bytes have one).
char32_t unicodeFromCp437(std::uint8_t byte);

// The byte whose glyph is this code point, if there is one (the smiley gives 1, the section sign
// 21). Control characters give none, and neither does a blank for byte 0: they are no glyphs.
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// A letter a to z as its capital; every other byte, code page 437 letters above 127 included,
// unchanged. The program upper-cases nothing else.
constexpr char upperCasedLetter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The UTF-8 form of a text of code page 437 bytes, glyph by glyph.
std::string utf8FromCp437(std::string_view bytes);

}  // namespace obc
