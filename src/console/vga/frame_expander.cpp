#include "console/vga/frame_expander.hpp"

#include <algorithm>
#include <cstring>

namespace obc {
namespace {

// The attributes whose pixel differs between two tables, one bit each.
std::uint16_t changedAttributes(const PixelTable& before, const PixelTable& after) {
    std::uint16_t changed = 0;
    for (std::size_t attribute = 0; attribute < before.size(); ++attribute) {
        if (before[attribute] != after[attribute]) {
            changed = static_cast<std::uint16_t>(changed | (1u << attribute));
        }
    }
    return changed;
}

void expandCell(const VgaFrame& frame, std::size_t cell, const PixelTable& pixels,
                PixelTarget target) {
    const int left = static_cast<int>(cell % Screen::kColumns) * kGlyphWidth;
    const int top = static_cast<int>(cell / Screen::kColumns) * kGlyphHeight;
    const auto scale = static_cast<std::size_t>(target.scale);
    for (int y = 0; y < kGlyphHeight; ++y) {
        const VgaFrame::InkRow in = frame.inkRow(cell, y);
        std::uint32_t* out = target.pixels +
                             static_cast<std::size_t>(top + y) * scale * target.pitch +
                             static_cast<std::size_t>(left) * scale;
        std::uint32_t* first = out;
        const std::uint32_t ink = pixels[in.ink];
        const std::uint32_t paper = pixels[0];
        if (in.bits == 0 || in.bits == 0xFF) {
            // A row of one colour (most of them: every row of a blank cell) is a fill.
            std::fill_n(out, kGlyphWidth * scale, in.bits == 0 ? paper : ink);
        } else if (scale == 1) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                out[x] = (in.bits & (0x80u >> x)) != 0 ? ink : paper;
            }
        } else {
            for (int x = 0; x < kGlyphWidth; ++x) {
                out = std::fill_n(out, scale, (in.bits & (0x80u >> x)) != 0 ? ink : paper);
            }
        }
        // The further rows of a scaled pixel row are copies of the first.
        for (std::size_t copy = 1; copy < scale; ++copy) {
            std::memcpy(first + copy * target.pitch, first, kGlyphWidth * scale * sizeof *first);
        }
    }
}

// A whole row of cells in attribute 0's colour (a blank row: every row of the first picture):
// its first pixel line filled, the others copies of it.
void fillCellRow(int row, std::uint32_t colour, PixelTarget target) {
    const auto scale = static_cast<std::size_t>(target.scale);
    const std::size_t width = static_cast<std::size_t>(Screen::kColumns * kGlyphWidth) * scale;
    std::uint32_t* first =
        target.pixels + static_cast<std::size_t>(row * kGlyphHeight) * scale * target.pitch;
    std::fill_n(first, width, colour);
    for (std::size_t line = 1; line < kGlyphHeight * scale; ++line) {
        std::memcpy(first + line * target.pitch, first, width * sizeof *first);
    }
}

}  // namespace

PixelTable rgbaPixels(const Palette& palette) {
    PixelTable table{};
    for (std::size_t attribute = 0; attribute < palette.size(); ++attribute) {
        const Rgb8 colour = rgb8FromRgb6(palette[attribute]);
        const std::uint8_t bytes[4] = {colour.red, colour.green, colour.blue, 255};
        std::memcpy(&table[attribute], bytes, sizeof bytes);
    }
    return table;
}

std::optional<FrameRect> FrameExpander::expand(VgaFrame& frame, const PixelTable& pixels,
                                               PixelTarget target) {
    const std::uint16_t recoloured = written_ ? changedAttributes(*written_, pixels) : 0xFFFF;
    const std::bitset<kCellCount> redrawn = frame.takeRedrawn();
    written_ = pixels;
    rows_.clear();
    for (int row = 0; row < Screen::kRows; ++row) {
        int left = Screen::kColumns;
        int right = -1;
        const auto first = static_cast<std::size_t>(row * Screen::kColumns);
        bool blankAndChanged = true;
        for (std::size_t cell = first; cell < first + Screen::kColumns && blankAndChanged; ++cell) {
            blankAndChanged =
                frame.inksOf(cell) == 1u && (redrawn.test(cell) || (recoloured & 1u) != 0);
        }
        if (blankAndChanged) {
            fillCellRow(row, pixels[0], target);
            left = 0;
            right = Screen::kColumns - 1;
        }
        for (int column = 0; column < Screen::kColumns && !blankAndChanged; ++column) {
            const auto cell = static_cast<std::size_t>(row * Screen::kColumns + column);
            if (redrawn.test(cell) || (frame.inksOf(cell) & recoloured) != 0) {
                expandCell(frame, cell, pixels, target);
                left = std::min(left, column);
                right = column;
            }
        }
        if (right >= 0) {
            rows_.push_back({left * kGlyphWidth, row * kGlyphHeight,
                             (right - left + 1) * kGlyphWidth, kGlyphHeight});
        }
    }
    if (rows_.empty()) {
        return std::nullopt;
    }
    FrameRect whole = rows_.front();
    int right = whole.x + whole.width;
    for (const FrameRect& row : rows_) {
        whole.x = std::min(whole.x, row.x);
        right = std::max(right, row.x + row.width);
    }
    whole.width = right - whole.x;
    whole.height = rows_.back().y + kGlyphHeight - whole.y;
    return whole;
}

}  // namespace obc
