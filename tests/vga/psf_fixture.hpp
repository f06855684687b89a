#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/vga/vga_font.hpp"

namespace obc::test {

// A glyph that differs from every other one: each row holds the byte's number mixed with the
// row's.
inline Glyph patternGlyph(int byte) {
    Glyph glyph{};
    for (int row = 0; row < kGlyphHeight; ++row) {
        glyph[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(byte ^ (row * 37));
    }
    return glyph;
}

// Small PSF fonts built in memory. A font "with a table" stores its glyphs in reverse order
// (glyph i is code page 437 byte 255 - i) and says so in its Unicode table, so that a reader
// that ignores the table gets every glyph wrong.
struct PsfFixture {
    bool psf2 = false;
    bool table = false;
    int glyphCount = 256;
    int height = kGlyphHeight;
    int missingByte = -1;  // a byte whose code point the table leaves out

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out = header();
        for (int i = 0; i < glyphCount; ++i) {
            const Glyph glyph = patternGlyph(table ? 255 - i : i);
            for (int row = 0; row < height; ++row) {
                out.push_back(glyph[static_cast<std::size_t>(row % kGlyphHeight)]);
            }
        }
        if (table) {
            appendTable(out);
        }
        return out;
    }

private:
    static void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }

    std::vector<std::uint8_t> header() const {
        if (!psf2) {
            const std::uint8_t mode = (glyphCount == 512 ? 1 : 0) | (table ? 2 : 0);
            return {0x36, 0x04, mode, static_cast<std::uint8_t>(height)};
        }
        std::vector<std::uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
        append32(out, 0);                                       // version
        append32(out, 32);                                      // header size
        append32(out, table ? 1 : 0);                           // flags
        append32(out, static_cast<std::uint32_t>(glyphCount));  // glyphs
        append32(out, static_cast<std::uint32_t>(height));      // bytes a glyph
        append32(out, static_cast<std::uint32_t>(height));      // height
        append32(out, 8);                                       // width
        return out;
    }

    // Each glyph's code point, then a two-character sequence that must be skipped, then the
    // separator.
    void appendTable(std::vector<std::uint8_t>& out) const {
        for (int i = 0; i < glyphCount; ++i) {
            const int byte = 255 - i;
            const char32_t point = unicodeFromCp437(static_cast<std::uint8_t>(byte & 0xFF));
            const bool listed = i < 256 && byte != missingByte;
            if (psf2) {
                std::string utf8;
                if (listed) {
                    appendUtf8(utf8, point);
                }
                utf8 +=
                    "\xFE"
                    "A\xCC\x81";  // A with a combining acute: a sequence
                out.insert(out.end(), utf8.begin(), utf8.end());
                out.push_back(0xFF);
            } else {
                std::vector<std::uint16_t> values;
                if (listed) {
                    values.push_back(static_cast<std::uint16_t>(point));
                }
                values.insert(values.end(), {0xFFFE, 'A', 0x0301, 0xFFFF});
                for (std::uint16_t value : values) {
                    out.push_back(static_cast<std::uint8_t>(value));
                    out.push_back(static_cast<std::uint8_t>(value >> 8));
                }
            }
        }
    }
};

}  // namespace obc::test
