#include "console/terminal/output/glyph_encoding.hpp"

#include "console/cp437.hpp"
#include "console/terminal/output/escape_codes.hpp"

namespace obc {
namespace {

// Glyphs 0 to 31 and 127, then 128 to 255, as their nearest ASCII characters: letters without
// their accents, lines and corners as - | = +, blocks and shades as #.
constexpr std::string_view kAsciiOfLow = " oo****.#o#o+dd*><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiOfHigh =
    "CueaaaaceeeiiiAA"  // 128-143
    "EaAooouuyOUcLYPf"  // 144-159
    "aiounNao?--?"
    "?!<>"               // 160-175
    "###|++++++|+++++"   // 176-191
    "++++-++++++++=++"   // 192-207 (196 is the line, 205 the double line)
    "+++++++++++#####"   // 208-223
    "aBGpSsutFOOd8fen"   // 224-239
    "=+><()/~o..vn2# ";  // 240-255
static_assert(kAsciiOfLow.size() == 32 && kAsciiOfHigh.size() == 128);

// In code page 437 output, the glyphs of the control bytes that have a printable glyph close to
// them: the bullet, the inverse bullet and circle, the bar, the right angle.
struct Substitute {
    std::uint8_t glyph;
    std::uint8_t printable;
};
constexpr std::array<Substitute, 5> kCp437Substitutes = {{
    {7, 249},
    {8, 219},
    {10, 219},
    {22, 220},
    {28, 192},
}};

// The line-drawing characters of DEC special graphics that stand for each box or block glyph,
// nearest first: ─ q, │ x, corners l k m j, tees t u v w, cross n, checkerboard a, solid 0.
struct LineGlyph {
    std::uint8_t glyph;
    std::string_view lineDrawing;
};
constexpr std::array<LineGlyph, 48> kLineGlyphs = {{
    {176, "a"}, {177, "a"},  {178, "a"},  {179, "x"},  {180, "u"},  {181, "u"},  {182, "u"},
    {183, "k"}, {184, "k"},  {185, "u"},  {186, "x"},  {187, "k"},  {188, "j"},  {189, "j"},
    {190, "j"}, {191, "k"},  {192, "m"},  {193, "v"},  {194, "w"},  {195, "t"},  {196, "q"},
    {197, "n"}, {198, "t"},  {199, "t"},  {200, "m"},  {201, "l"},  {202, "v"},  {203, "w"},
    {204, "t"}, {205, "q"},  {206, "n"},  {207, "v"},  {208, "v"},  {209, "w"},  {210, "w"},
    {211, "m"}, {212, "m"},  {213, "l"},  {214, "l"},  {215, "n"},  {216, "n"},  {217, "j"},
    {218, "l"}, {219, "0a"}, {220, "0a"}, {221, "0a"}, {222, "0a"}, {223, "0a"},
}};

bool isLatin1Glyph(char32_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
}

}  // namespace

char nearestAscii(std::uint8_t glyph) {
    if (glyph >= 0x80) {
        return kAsciiOfHigh[glyph - 0x80u];
    }
    if (glyph < 0x20) {
        return kAsciiOfLow[glyph];
    }
    return glyph == 0x7F ? '^' : static_cast<char>(glyph);
}

GlyphEncoding::GlyphEncoding(CharacterSet characters, std::string_view lineDrawing) {
    // The terminal's byte for each DEC special graphics character it has (acsc pairs).
    std::array<char, 128> shownBy{};
    for (std::size_t i = 0; i + 1 < lineDrawing.size(); i += 2) {
        const auto wanted = static_cast<unsigned char>(lineDrawing[i]);
        if (wanted < shownBy.size()) {
            shownBy[wanted] = lineDrawing[i + 1];
        }
    }
    auto single = [](char byte) {
        Form form;
        form.bytes[0] = byte;
        form.size = 1;
        return form;
    };
    for (int g = 0; g < 256; ++g) {
        const auto glyph = static_cast<std::uint8_t>(g);
        const char32_t unicode = unicodeFromCp437(glyph);
        Form& form = forms_[glyph];
        form = single(nearestAscii(glyph));
        switch (characters) {
            case CharacterSet::utf8: {
                std::string bytes;
                appendUtf8(bytes, unicode);
                form.size = static_cast<std::uint8_t>(bytes.size());
                bytes.copy(form.bytes.data(), bytes.size());
                continue;
            }
            case CharacterSet::cp437:
                if (glyph >= 0x20 && glyph != 0x7F) {
                    form = single(static_cast<char>(glyph));
                }
                for (const Substitute& s : kCp437Substitutes) {
                    if (s.glyph == glyph) {
                        form = single(static_cast<char>(s.printable));
                    }
                }
                continue;
            case CharacterSet::latin1:
                if (isLatin1Glyph(unicode)) {
                    form = single(static_cast<char>(unicode));
                    continue;
                }
                break;
            case CharacterSet::ascii:
                break;
        }
        for (const LineGlyph& line : kLineGlyphs) {
            if (line.glyph != glyph) {
                continue;
            }
            for (char wanted : line.lineDrawing) {
                if (const char byte = shownBy[static_cast<unsigned char>(wanted)]; byte != 0) {
                    form = single(byte);
                    form.set = Set::lineDrawing;
                    break;
                }
            }
        }
    }
}

void GlyphEncoding::append(std::string& out, std::uint8_t glyph) {
    const Form& form = forms_[glyph];
    if (switchesSet(glyph)) {
        lineDrawingOn_ = form.set == Set::lineDrawing;
        out += lineDrawingOn_ ? escape::kLineDrawingSet : escape::kAsciiSet;
    }
    out.append(form.bytes.data(), form.size);
}

void GlyphEncoding::endLineDrawing(std::string& out) {
    if (lineDrawingOn_) {
        out += escape::kAsciiSet;
        lineDrawingOn_ = false;
    }
}

}  // namespace obc
