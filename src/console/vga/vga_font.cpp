#include "console/vga/vga_font.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/cp437.hpp"

namespace obc {
namespace {

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t kPsf1Has512 = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr std::uint16_t kPsf1Separator = 0xFFFF;  // ends one glyph's entry
constexpr std::uint16_t kPsf1Sequence = 0xFFFE;   // starts a sequence of code points
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2Sequence = 0xFE;

// The bytes shown as blanks need no glyph of their own.
bool isBlankByte(int byte) {
    return byte == 0 || byte == ' ' || byte == 255;
}

std::uint32_t little32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
           (std::uint32_t{bytes[at + 3]} << 24);
}

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// What a font file holds, before its glyphs are put in code page 437 order.
struct PsfContents {
    std::size_t glyphCount = 0;
    std::size_t glyphBytes = 0;  // bytes a glyph takes in the file
    std::span<const std::uint8_t> glyphs;
    std::vector<std::vector<char32_t>> codePoints;  // of each glyph; empty without a table
};

class PsfReader {
public:
    PsfReader(std::span<const std::uint8_t> bytes, std::string_view name)
        : bytes_(bytes), name_(name) {}

    PsfContents read() {
        if (startsWith(bytes_, kPsf2Magic)) {
            return readPsf2();
        }
        if (startsWith(bytes_, kPsf1Magic)) {
            return readPsf1();
        }
        fail("is not a PSF font");
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw FontError("font " + std::string(name_) + " " + why);
    }

private:
    PsfContents readPsf1() {
        need(kPsf1HeaderSize);
        const std::uint8_t mode = bytes_[2];
        const std::size_t height = bytes_[3];
        checkSize(kGlyphWidth, height);
        PsfContents font;
        font.glyphCount = (mode & kPsf1Has512) != 0 ? 512 : 256;
        font.glyphBytes = height;
        font.glyphs = glyphData(kPsf1HeaderSize, font.glyphCount, font.glyphBytes);
        if ((mode & (kPsf1HasTable | kPsf1HasSequences)) != 0) {
            readPsf1Table(kPsf1HeaderSize + font.glyphs.size(), font);
        }
        return font;
    }

    PsfContents readPsf2() {
        need(kPsf2HeaderSize);
        const std::uint32_t headerSize = little32(bytes_, 8);
        const std::uint32_t flags = little32(bytes_, 12);
        PsfContents font;
        font.glyphCount = little32(bytes_, 16);
        font.glyphBytes = little32(bytes_, 20);
        const std::uint32_t height = little32(bytes_, 24);
        const std::uint32_t width = little32(bytes_, 28);
        checkSize(width, height);
        if (headerSize < kPsf2HeaderSize || font.glyphBytes < kGlyphHeight) {
            fail("has a broken header");
        }
        font.glyphs = glyphData(headerSize, font.glyphCount, font.glyphBytes);
        if ((flags & kPsf2HasTable) != 0) {
            readPsf2Table(headerSize + font.glyphs.size(), font);
        }
        return font;
    }

    void checkSize(std::size_t width, std::size_t height) const {
        if (width != kGlyphWidth || height != kGlyphHeight) {
            fail("has glyphs of " + std::to_string(width) + " by " + std::to_string(height) +
                 " pixels; 8 by 16 are needed");
        }
    }

    void need(std::size_t size) const {
        if (bytes_.size() < size) {
            fail("is cut short");
        }
    }

    std::span<const std::uint8_t> glyphData(std::size_t at, std::size_t count, std::size_t size) {
        const std::uint64_t total = std::uint64_t{count} * size;
        if (at > bytes_.size() || total > bytes_.size() - at) {
            fail("is cut short");
        }
        return bytes_.subspan(at, static_cast<std::size_t>(total));
    }

    // One entry a glyph: 16-bit code points, then sequences, up to the separator.
    void readPsf1Table(std::size_t at, PsfContents& font) {
        font.codePoints.resize(font.glyphCount);
        for (auto& points : font.codePoints) {
            bool inSequence = false;
            for (;;) {
                need(at + 2);
                const auto value = static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
                at += 2;
                if (value == kPsf1Separator) {
                    break;
                }
                inSequence = inSequence || value == kPsf1Sequence;
                if (!inSequence) {
                    points.push_back(value);
                }
            }
        }
    }

    // One entry a glyph: code points in UTF-8, then sequences, up to the separator.
    void readPsf2Table(std::size_t at, PsfContents& font) {
        font.codePoints.resize(font.glyphCount);
        for (auto& points : font.codePoints) {
            bool inSequence = false;
            for (;;) {
                need(at + 1);
                const std::uint8_t lead = bytes_[at];
                if (lead == kPsf2Separator) {
                    ++at;
                    break;
                }
                if (lead == kPsf2Sequence) {
                    inSequence = true;
                    ++at;
                    continue;
                }
                const char32_t point = utf8At(at);
                if (!inSequence) {
                    points.push_back(point);
                }
            }
        }
    }

    // Decodes one UTF-8 character at `at` and moves past it.
    char32_t utf8At(std::size_t& at) {
        const std::uint8_t lead = bytes_[at];
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        if (length == 0 || lead > 0xF4) {
            fail("has a broken Unicode table");
        }
        need(at + static_cast<std::size_t>(length));
        char32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int i = 1; i < length; ++i) {
            const std::uint8_t next = bytes_[at + static_cast<std::size_t>(i)];
            if ((next & 0xC0) != 0x80) {
                fail("has a broken Unicode table");
            }
            point = (point << 6) | (next & 0x3Fu);
        }
        at += static_cast<std::size_t>(length);
        return point;
    }

    std::span<const std::uint8_t> bytes_;
    std::string_view name_;
};

std::string glyphName(int byte) {
    const char32_t point = unicodeFromCp437(static_cast<std::uint8_t>(byte));
    std::string text;
    appendUtf8(text, point);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
    return text + " (" + code + ", code page 437 byte " + std::to_string(byte) + ")";
}

Glyph glyphAt(const PsfContents& font, std::size_t index) {
    Glyph glyph{};
    const auto data = font.glyphs.subspan(index * font.glyphBytes, kGlyphHeight);
    std::copy(data.begin(), data.end(), glyph.begin());
    return glyph;
}

// The glyph index of each code point; the first glyph that claims one keeps it.
std::unordered_map<char32_t, std::size_t> glyphsByCodePoint(const PsfContents& font) {
    std::unordered_map<char32_t, std::size_t> index;
    for (std::size_t glyph = 0; glyph < font.codePoints.size(); ++glyph) {
        for (char32_t point : font.codePoints[glyph]) {
            index.try_emplace(point, glyph);
        }
    }
    return index;
}

}  // namespace

VgaFont parsePsfFont(std::span<const std::uint8_t> bytes, std::string_view name) {
    PsfReader reader(bytes, name);
    const PsfContents contents = reader.read();
    VgaFont font;
    if (contents.codePoints.empty()) {
        if (contents.glyphCount < font.glyphs.size()) {
            reader.fail("has " + std::to_string(contents.glyphCount) +
                        " glyphs and no Unicode table; 256 in code page 437 order are needed");
        }
        for (std::size_t byte = 0; byte < font.glyphs.size(); ++byte) {
            font.glyphs[byte] = glyphAt(contents, byte);
        }
        return font;
    }
    const auto index = glyphsByCodePoint(contents);
    for (int byte = 0; byte < 256; ++byte) {
        const auto found = index.find(unicodeFromCp437(static_cast<std::uint8_t>(byte)));
        if (found != index.end()) {
            font.glyphs[static_cast<std::size_t>(byte)] = glyphAt(contents, found->second);
        } else if (!isBlankByte(byte)) {
            reader.fail("has no glyph for " + glyphName(byte));
        }
    }
    return font;
}

}  // namespace obc
