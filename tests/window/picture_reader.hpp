#pragma once

#include <map>
#include <string>

#include "console/vga/vga_font.hpp"
#include "window/x_session.hpp"

namespace obc::test {

// Reads a captured window picture back as cells: each cell's pixels must be one glyph of the
// font, every pixel of it a square of the scale, its set pixels in one colour on black.
class PictureReader {
public:
    // A cell that is no glyph in one colour; never a glyph itself, since blanks read as spaces.
    static constexpr char kUnread = '\0';

    PictureReader(const VgaFont& font, int scale) : scale_(scale) {
        // Printable ASCII first, so that a glyph the font repeats reads as the plain character.
        for (int byte = 32; byte < 127; ++byte) {
            glyphs_.try_emplace(font.glyphs[static_cast<std::size_t>(byte)],
                                static_cast<char>(byte));
        }
        for (int byte = 1; byte < 255; ++byte) {
            glyphs_.try_emplace(font.glyphs[static_cast<std::size_t>(byte)],
                                static_cast<char>(byte));
        }
    }

    // The glyphs of a row (1 to 30), blanks at its end cut off.
    std::string rowText(const Capture& shot, int row) const {
        std::string text;
        for (int column = 1; column <= 80; ++column) {
            text += glyphAt(shot, row, column);
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    char glyphAt(const Capture& shot, int row, int column) const {
        Glyph bits{};
        Rgb ink;
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                const int left = ((column - 1) * kGlyphWidth + x) * scale_;
                const int top = ((row - 1) * kGlyphHeight + y) * scale_;
                const Rgb colour = shot.at(left, top);
                for (int dy = 0; dy < scale_; ++dy) {
                    for (int dx = 0; dx < scale_; ++dx) {
                        if (!(shot.at(left + dx, top + dy) == colour)) {
                            return kUnread;
                        }
                    }
                }
                if (colour == Rgb{}) {
                    continue;
                }
                if (ink == Rgb{}) {
                    ink = colour;
                } else if (!(ink == colour)) {
                    return kUnread;
                }
                bits[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
            }
        }
        if (bits == Glyph{}) {
            return ' ';
        }
        const auto found = glyphs_.find(bits);
        return found == glyphs_.end() ? kUnread : found->second;
    }

    // The colour of a cell's set pixels; black for a blank.
    Rgb inkAt(const Capture& shot, int row, int column) const {
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                const Rgb colour = shot.at(((column - 1) * kGlyphWidth + x) * scale_,
                                           ((row - 1) * kGlyphHeight + y) * scale_);
                if (!(colour == Rgb{})) {
                    return colour;
                }
            }
        }
        return {};
    }

    bool readsWhole(const Capture& shot) const {
        for (int row = 1; row <= 30; ++row) {
            if (rowText(shot, row).find(kUnread) != std::string::npos) {
                return false;
            }
        }
        return true;
    }

private:
    int scale_;
    std::map<Glyph, char> glyphs_;
};

}  // namespace obc::test
