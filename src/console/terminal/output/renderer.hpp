#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/device.hpp"
#include "console/picture_view.hpp"
#include "console/screen.hpp"
#include "console/terminal/output/escape_codes.hpp"
#include "console/terminal/output/glyph_encoding.hpp"

namespace obc {

// Where the 80 by 30 picture stands on the terminal: the terminal's size and the picture's offset
// (0-based), centred with the offsets rounded down.
struct Placement {
    int terminalRows = Screen::kRows;
    int terminalColumns = Screen::kColumns;
    int rowOffset = 0;
    int columnOffset = 0;

    // The whole picture fits, with no view.
    bool fits() const {
        return terminalRows >= Screen::kRows && terminalColumns >= Screen::kColumns;
    }
    // The picture is shown: whole, or through a view of the terminal's rows.
    bool showsPicture() const {
        return terminalRows >= PictureView::kLeastRows && terminalColumns >= Screen::kColumns;
    }
    // How many rows of the picture the terminal shows.
    int viewRows() const { return std::min(terminalRows, Screen::kRows); }
    static Placement centred(int rows, int columns);
};

// How much of a terminal without background colour erase is painted black with blanks around the
// picture: a box of at most this many rows and columns, centred. Erasing gives the rest the
// terminal's own background, so that a huge terminal costs no more than a large one.
inline constexpr int kBlackBoxRows = 80;
inline constexpr int kBlackBoxColumns = 256;

// The bytes that give back what the renderer changed beyond the picture: the cursor's shape (the
// style the terminal reported having, else its default), on the Linux console its palette, and
// the character set where line drawing may have been left on by a write cut short. A board
// caller's terminal has no cursor shapes.
inline std::string rendererRestore(const TerminalProfile& profile,
                                   std::optional<char> cursorStyle = std::nullopt) {
    if (profile.boardCaller) {
        return {};
    }
    if (profile.colours == ColourModel::linuxConsole) {
        return std::string(escape::kLinuxCursorAndPaletteReset);
    }
    std::string bytes =
        cursorStyle ? escape::cursorStyle(*cursorStyle) : std::string(escape::kCursorDefault);
    if (!profile.lineDrawing.empty()) {
        bytes += escape::kAsciiSet;
    }
    return bytes;
}

// Turns pictures into terminal output. It keeps what the terminal shows and sends only the cells
// that differ (a blank cell's colour does not matter), with as few cursor moves and colour changes
// as it can. It takes the terminal's colours, cursor and content to be only what it sent itself
// since the last invalidate.
//
// A terminal of 24 to 29 rows shows the picture through a view of its height that follows the
// picture's focus (PictureView). Where the view moves, the terminal's rows are taken to show the
// rows they showed before, now at other picture rows, so that one render sends only the cells
// that differ between the old and the new rows. A marker in column 80 of the view's first or last
// row says that rows holding something are hidden above or below.
//
// On a terminal that does not defer the wrap (a board caller's, ANSI.SYS), writing the last cell
// of its last row scrolls the whole screen: that cell is never written. Where the picture has a
// glyph there, the cell stays blank; where the marker of rows hidden below would stand there, it
// stands one cell to the left, over the picture's cell in column 79.
class Renderer {
public:
    explicit Renderer(const TerminalProfile& profile);

    // Forgets what the terminal shows (after entering colour mode, a resize or a resume): the next
    // render erases the terminal, paints it black and sends the picture whole.
    void invalidate(const Placement& placement);
    // Appends the bytes that bring the terminal from what it shows to `screen`. On a terminal too
    // small for the picture it shows the notice of renderTooSmall instead.
    void render(const Screen& screen, CursorShape cursor, std::string& out);
    // Appends a short notice, in the middle of a terminal too small for the picture, saying what
    // size is needed and what it is now. Nothing when the notice already stands.
    void renderTooSmall(std::string& out);
    // A board caller's terminal said that it takes palette writes: from the next picture on,
    // its 16 colours show the picture's palette, written entry by entry as it changes. Its
    // palette is taken to be the PC's now (as it is again after its reset at each end).
    void usePaletteWrites();

private:
    // A cell as the terminal shows it: its code page 437 glyph (a blank as 32) and the colour it
    // was drawn in, as 0xRRGGBB in 24-bit colour, else a colour index of the model.
    struct ShownCell {
        std::uint32_t glyph = ' ';
        std::uint32_t ink = 0;
    };
    struct Position {  // on the terminal, 1-based
        int row = 1;
        int column = 1;
        friend bool operator==(const Position&, const Position&) = default;
    };
    enum class Showing { unknown, picture, tooSmallNotice };

    void forgetTerminal();
    void paintBlack(bool wholeTerminal, std::string& out);
    void paintBlanks(bool wholeTerminal, std::string& out);
    void loadPalette(const Screen& screen, std::string& out);
    bool indexedPalette() const;
    void followFocus(const Screen& screen);
    void drawCells(const Screen& screen, std::string& out);
    ShownCell wantedAt(const Screen& screen, int row, int column,
                       const std::array<std::uint32_t, kPaletteSize>& inks) const;
    void drawCell(int row, int column, ShownCell wanted, std::string& out);
    void moveTo(Position target, std::string& out);
    bool writeThrough(Position target, std::size_t limit, std::string& out);
    void setInk(std::uint32_t ink, std::string& out);
    void showCursor(const Screen& screen, CursorShape cursor, std::string& out);
    void hideCursor(std::string& out);
    void wrote(Position at);

    std::uint32_t inkOf(const Screen& screen, int attribute) const;
    std::uint32_t inkOfColour(Rgb6 colour) const;
    ShownCell& shown(int row, int column);
    // Where a cell of the picture stands on the terminal, and the picture row of a terminal row.
    Position onTerminal(int row, int column) const;
    // Whether writing at a terminal position scrolls the terminal: its last cell, on a terminal
    // that does not defer the wrap.
    bool scrollsAt(Position at) const;
    int markBelowColumn() const;
    int pictureRow(int terminalRow) const;

    TerminalProfile profile_;
    ColourModel model_;
    GlyphEncoding encoding_;
    Placement placement_;
    PictureView view_;
    // Markers wanted in this render: rows with something in them hidden above, below.
    bool markAbove_ = false;
    bool markBelow_ = false;
    Showing showing_ = Showing::unknown;
    std::array<ShownCell, Screen::kRows * Screen::kColumns> front_{};  // what each cell shows
    std::optional<Position> cursorAt_;        // where the terminal's cursor is, if known
    std::optional<std::uint32_t> ink_;        // the foreground last sent, if known
    std::optional<bool> cursorVisible_;       // shown or hidden, if known
    std::optional<CursorShape> cursorShape_;  // overwrite or insert shape last sent, if known
    // The palette of a terminal whose 16 colours the renderer loads, in ANSI order.
    std::array<std::optional<Rgb6>, kPaletteSize> loaded_{};
};

}  // namespace obc
