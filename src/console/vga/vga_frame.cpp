#include "console/vga/vga_frame.hpp"

namespace obc {
namespace {

constexpr int kUnderlineRows = 2;

}  // namespace

VgaFrame::VgaFrame(const VgaFont& font) : font_(font) {
    inks_.fill(1u);  // attribute 0 only
    redrawn_.set();  // the first expansion writes the whole frame
}

void VgaFrame::draw(const Screen& screen, CursorShape cursor) {
    std::optional<std::size_t> cursorCell;
    if (cursor != CursorShape::hidden && Screen::validRow(screen.cursorRow) &&
        Screen::validColumn(screen.cursorColumn)) {
        cursorCell =
            static_cast<std::size_t>(Screen::offsetOf(screen.cursorRow, screen.cursorColumn));
    }
    for (std::size_t cell = 0; cell < kCellCount; ++cell) {
        const CellLook look = lookOf(screen, cell, cursorCell, cursor);
        if (look != drawn_[cell]) {
            drawCell(cell, look);
        }
    }
}

VgaFrame::CellLook VgaFrame::lookOf(const Screen& screen, std::size_t cell,
                                    std::optional<std::size_t> cursorCell, CursorShape cursor) {
    const Cell& content = screen.cells[cell];
    CellLook look;
    if (!content.isBlank()) {
        look.glyph = content.glyph;
        look.attribute = static_cast<std::uint8_t>(content.attribute & 0xFu);
    }
    if (cursorCell == cell) {
        look.cursor = cursor;
        look.cursorColour = static_cast<std::uint8_t>(screen.colour & 0xF);
    }
    return look;
}

void VgaFrame::drawCell(std::size_t cell, const CellLook& look) {
    const int left = static_cast<int>(cell % Screen::kColumns) * kGlyphWidth;
    const int top = static_cast<int>(cell / Screen::kColumns) * kGlyphHeight;
    const Glyph& glyph = font_.glyphs[look.glyph];
    const int cursorFrom = look.cursor == CursorShape::insert      ? 0
                           : look.cursor == CursorShape::overwrite ? kGlyphHeight - kUnderlineRows
                                                                   : kGlyphHeight;
    std::uint16_t inks = 0;
    for (int y = 0; y < kGlyphHeight; ++y) {
        std::uint8_t* out = &pixels_[static_cast<std::size_t>((top + y) * kFrameWidth + left)];
        const bool cursorRow = y >= cursorFrom;
        const std::uint8_t bits = cursorRow ? 0xFF : glyph[static_cast<std::size_t>(y)];
        const std::uint8_t ink = cursorRow ? look.cursorColour : look.attribute;
        for (int x = 0; x < kGlyphWidth; ++x) {
            const bool set = (bits & (0x80u >> x)) != 0;
            out[x] = set ? ink : 0;
            inks = static_cast<std::uint16_t>(inks | (1u << out[x]));
        }
    }
    drawn_[cell] = look;
    inks_[cell] = inks;
    redrawn_.set(cell);
}

std::bitset<kCellCount> VgaFrame::takeRedrawn() {
    const auto redrawn = redrawn_;
    redrawn_.reset();
    return redrawn;
}

}  // namespace obc
