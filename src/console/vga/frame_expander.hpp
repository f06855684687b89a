#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/palette.hpp"
#include "console/vga/vga_frame.hpp"

namespace obc {

// The 32-bit pixel of each of the 16 attributes, in the target's own pixel format.
using PixelTable = std::array<std::uint32_t, kPaletteSize>;

// The pixels of a palette as a canvas holds them: bytes red, green, blue and 255 in memory order.
PixelTable rgbaPixels(const Palette& palette);

// A 32-bit pixel buffer the frame is expanded into, each frame pixel as a square of `scale`.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    std::size_t pitch = 0;  // pixels from one row to the next
    int scale = 1;
};

// A rectangle of the frame, in frame pixels.
struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Keeps a 32-bit picture up to date with an 8-bit frame. Only the cells the frame drew again and
// the cells holding an attribute whose colour changed are written, so a palette step that fades
// one attribute touches its cells only.
class FrameExpander {
public:
    // The target is to be written whole next time (new, resized or lost).
    void invalidate() { written_.reset(); }

    // Brings `target` up to `frame` in the colours of `pixels`. Returns the part of the frame
    // written, nothing when nothing changed.
    std::optional<FrameRect> expand(VgaFrame& frame, const PixelTable& pixels, PixelTarget target);
    // The part written by the last expansion, row of cells by row: from the first to the last
    // cell written in each row that has one. Texts far apart (a credit at the top, a slogan
    // below) so cost their own rows only, not the rectangle around both.
    const std::vector<FrameRect>& writtenRows() const { return rows_; }

private:
    std::optional<PixelTable> written_;  // the colours the target shows
    std::vector<FrameRect> rows_;
};

}  // namespace obc
