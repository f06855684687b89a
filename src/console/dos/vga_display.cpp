#include "console/dos/vga_display.hpp"

#include "console/dos/vga_dac.hpp"
#include "dosrt/dos_calls.hpp"

namespace obc {
namespace {

using dosrt::inPort;
using dosrt::outPort;

constexpr std::uint16_t kMode12 = 0x0012;
constexpr std::uint16_t kVideoSegment = 0xA000;
constexpr int kBytesPerLine = 80;
constexpr int kGlyphRows = 16;

constexpr std::uint16_t kSequencerIndex = 0x3C4;
constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr std::uint8_t kMapMask = 2;
constexpr std::uint8_t kAllPlanes = 0x0F;
constexpr std::uint16_t kInputStatus = 0x3DA;
constexpr std::uint8_t kVerticalRetrace = 0x08;
constexpr std::uint16_t kDacWriteIndex = 0x3C8;
constexpr std::uint16_t kDacData = 0x3C9;

// The underline of the overwrite cursor: the two lowest rows of the cell.
constexpr int kUnderlineFirstRow = 14;

void selectPlanes(std::uint8_t planes) {
    outPort(kSequencerIndex, kMapMask);
    outPort(kSequencerData, planes);
}

// GS holds the video segment while a picture is drawn; nothing else of the program uses GS.
void useVideoSegment() {
    asm volatile("movw %w0, %%gs" : : "r"(kVideoSegment));
}

void putVideoByte(std::uint32_t offset, std::uint8_t value) {
    asm volatile("movb %b1, %%gs:(%k0)" : : "r"(offset), "q"(value) : "memory");
}

}  // namespace

// The 8 by 16 ROM font: int 10h AX=1130h BH=06h gives its address in ES:BP. The glyphs are read
// from there as they are drawn, which spares the program's segment a copy of 4 kB.
void VgaDisplay::findRomFont() {
    std::uint32_t ax = 0x1130;
    std::uint32_t bx = 0x0600;
    std::uint32_t segment = 0;
    std::uint32_t offset = 0;
    asm volatile(
        "pushw %%es\n\tpushl %%ebp\n\tint $0x10\n\tmovw %%es, %w2\n\tmovl %%ebp, %3\n\t"
        "popl %%ebp\n\tpopw %%es"
        : "+a"(ax), "+b"(bx), "=r"(segment), "=r"(offset)
        :
        : "ecx", "edx", "memory");
    fontSegment_ = static_cast<std::uint16_t>(segment);
    fontOffset_ = static_cast<std::uint16_t>(offset);
}

namespace {

void awaitRetraceStart() {
    while ((inPort(kInputStatus) & kVerticalRetrace) != 0) {
    }
    while ((inPort(kInputStatus) & kVerticalRetrace) == 0) {
    }
}

// Two cells as one machine word, read through the cells' own storage.
using Word = std::uint32_t __attribute__((may_alias));
static_assert(sizeof(Cell) == 2);

bool sameOnScreen(Cell a, Cell b) {
    return a == b || (a.isBlank() && b.isBlank());
}

}  // namespace

void VgaDisplay::start() {
    (void)dosrt::bios<0x10>(kMode12);
    findRomFont();
    const dosrt::Registers paging = dosrt::bios<0x10>(0x101A);
    for (int attribute = 0; attribute < kPaletteSize; ++attribute) {
        const dosrt::Registers reg =
            dosrt::bios<0x10>(0x1007, static_cast<std::uint16_t>(attribute));
        dacEntry_[static_cast<std::size_t>(attribute)] = dacEntryFor(
            static_cast<std::uint8_t>(reg.bx >> 8), static_cast<std::uint8_t>(paging.bx & 0xFF),
            static_cast<std::uint8_t>(paging.bx >> 8));
    }
    shown_.fill(Cell{});
    shownPalette_ = Palette{};
    for (Rgb6& colour : shownPalette_) {
        colour.red = 0xFF;  // no DAC holds it: every entry is written at the first picture
    }
    cursorOffset_ = -1;
}

void VgaDisplay::show(const Screen& screen, CursorShape cursor) {
    useVideoSegment();
    if (cursorOffset_ >= 0) {
        shown_[static_cast<std::size_t>(cursorOffset_)].glyph = 0xFF;  // draw it again
        shown_[static_cast<std::size_t>(cursorOffset_)].attribute = 0xFF;
        drawCell(cursorOffset_, screen.cells[static_cast<std::size_t>(cursorOffset_)]);
        cursorOffset_ = -1;
    }
    // Two cells at a time are compared as one 32-bit word first: a fade redraws its texts
    // unchanged at every step, and the whole scan must leave time to catch the next retrace.
    const auto* now = reinterpret_cast<const Word*>(screen.cells.data());
    const auto* was = reinterpret_cast<const Word*>(shown_.data());
    for (int pair = 0; pair < kCells / 2; ++pair) {
        if (now[pair] == was[pair]) {
            continue;
        }
        for (int offset = 2 * pair; offset < 2 * pair + 2; ++offset) {
            const Cell cell = screen.cells[static_cast<std::size_t>(offset)];
            if (sameOnScreen(cell, shown_[static_cast<std::size_t>(offset)])) {
                shown_[static_cast<std::size_t>(offset)] = cell;  // a blank in another colour
            } else {
                drawCell(offset, cell);
            }
        }
    }
    drawCursor(screen, cursor);
    selectPlanes(kAllPlanes);
    for (int attribute = 0; attribute < kPaletteSize; ++attribute) {
        const Rgb6 colour = screen.palette[static_cast<std::size_t>(attribute)];
        if (colour != shownPalette_[static_cast<std::size_t>(attribute)]) {
            writeDac(attribute, colour);
        }
    }
}

void VgaDisplay::showPaletteEntry(const Screen& screen, int attribute) {
    show(screen, CursorShape::hidden);
    awaitRetraceStart();
    writeDac(attribute, screen.palette[static_cast<std::size_t>(attribute)]);
}

// A cell is cleared in all four planes, then its glyph's pixels are set in the planes of its
// attribute.
void VgaDisplay::drawCell(int offset, Cell cell) {
    const int row = offset / Screen::kColumns;
    const int column = offset % Screen::kColumns;
    const auto first = static_cast<std::uint32_t>(row * kGlyphRows * kBytesPerLine + column);
    selectPlanes(kAllPlanes);
    for (int line = 0; line < kGlyphRows; ++line) {
        putVideoByte(first + static_cast<std::uint32_t>(line * kBytesPerLine), 0);
    }
    if (!cell.isBlank() && (cell.attribute & kAllPlanes) != 0) {
        selectPlanes(cell.attribute & kAllPlanes);
        const auto glyph = static_cast<std::uint16_t>(fontOffset_ + cell.glyph * kGlyphRows);
        for (int line = 0; line < kGlyphRows; ++line) {
            putVideoByte(first + static_cast<std::uint32_t>(line * kBytesPerLine),
                         dosrt::farByte(fontSegment_, static_cast<std::uint16_t>(glyph + line)));
        }
    }
    shown_[static_cast<std::size_t>(offset)] = cell;
}

// The cursor of an answer: an underline in overwrite mode, a block in insert mode, in the
// current colour over the cell.
void VgaDisplay::drawCursor(const Screen& screen, CursorShape cursor) {
    if (cursor == CursorShape::hidden || (screen.colour & kAllPlanes) == 0) {
        return;
    }
    cursorOffset_ = Screen::offsetOf(screen.cursorRow, screen.cursorColumn);
    const int row = cursorOffset_ / Screen::kColumns;
    const int column = cursorOffset_ % Screen::kColumns;
    const auto first = static_cast<std::uint32_t>(row * kGlyphRows * kBytesPerLine + column);
    const int from = cursor == CursorShape::insert ? 0 : kUnderlineFirstRow;
    for (const std::uint8_t planes : {kAllPlanes, static_cast<std::uint8_t>(screen.colour)}) {
        selectPlanes(planes & kAllPlanes);
        const std::uint8_t pixels = planes == kAllPlanes ? 0x00 : 0xFF;
        for (int line = from; line < kGlyphRows; ++line) {
            putVideoByte(first + static_cast<std::uint32_t>(line * kBytesPerLine), pixels);
        }
    }
}

void VgaDisplay::writeDac(int attribute, Rgb6 colour) {
    outPort(kDacWriteIndex, dacEntry_[static_cast<std::size_t>(attribute)]);
    outPort(kDacData, colour.red);
    outPort(kDacData, colour.green);
    outPort(kDacData, colour.blue);
    shownPalette_[static_cast<std::size_t>(attribute)] = colour;
}

}  // namespace obc
