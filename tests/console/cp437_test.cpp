#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "console/cp437.hpp"
#include "support/ibm437.hpp"

namespace obc::test {
namespace {

// The bytes from `from` to 255, 127 left out when asked.
std::string bytesFrom(int from, bool without127 = false) {
    std::string bytes;
    for (int b = from; b <= 255; ++b) {
        if (!(without127 && b == 127)) {
            bytes.push_back(static_cast<char>(b));
        }
    }
    return bytes;
}

// The C library's converter gives control codes for 0 to 31 and 127; a PC shows glyphs there,
// and byte 0 shows as a blank.
TEST(CodePage437, BytesBelow32And127ShowThePcGlyphs) {
    const std::u32string glyphs = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
    ASSERT_EQ(glyphs.size(), 32u);
    for (int b = 0; b < 32; ++b) {
        EXPECT_EQ(unicodeFromCp437(static_cast<std::uint8_t>(b)),
                  glyphs[static_cast<std::size_t>(b)])
            << "byte " << b;
    }
    EXPECT_EQ(unicodeFromCp437(127), U'⌂');
    const std::u32string oracle = codePointsFromIbm437("\x01\x1F\x7F");
    EXPECT_EQ(oracle, (std::u32string{0x01, 0x1F, 0x7F})) << "the converter gives glyphs here";
}

TEST(CodePage437, BytesFrom32AgreeWithTheCLibrarysConverter) {
    const std::u32string oracle = codePointsFromIbm437(bytesFrom(32));
    ASSERT_EQ(oracle.size(), 224u);
    for (int b = 32; b <= 255; ++b) {
        if (b != 127) {
            EXPECT_EQ(unicodeFromCp437(static_cast<std::uint8_t>(b)),
                      oracle[static_cast<std::size_t>(b - 32)])
                << "byte " << b;
        }
    }
    EXPECT_EQ(utf8FromCp437(bytesFrom(32, true)), utf8FromIbm437(bytesFrom(32, true)));
}

// Byte 0 shows the same blank as the space, so it comes back as 32; every other byte as itself.
TEST(CodePage437, EveryGlyphEncodesBackToItsByte) {
    for (int b = 1; b <= 255; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(cp437FromUnicode(unicodeFromCp437(byte)), std::optional<std::uint8_t>(byte))
            << "byte " << b;
    }
    EXPECT_EQ(cp437FromUnicode(unicodeFromCp437(0)), std::optional<std::uint8_t>(32));
}

TEST(CodePage437, ControlCodesAndCodePointsOutsideThePageGiveNoByte) {
    for (char32_t codePoint : {U'\x00', U'\x09', U'\x1B', U'\x1F', U'\x7F', U'€', U'Ā', U'😀'}) {
        EXPECT_EQ(cp437FromUnicode(codePoint), std::nullopt)
            << "U+" << std::hex << static_cast<unsigned>(codePoint);
    }
}

}  // namespace
}  // namespace obc::test
