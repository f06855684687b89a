#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/terminal/profile/terminal_profile.hpp"

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace obc::test {

// A position on the emulated terminal, counted from 0 at the top left.
struct TerminalPosition {
    int row = 0;
    int column = 0;

    friend bool operator==(const TerminalPosition&, const TerminalPosition&) = default;
};

// One cell of the emulated terminal.
struct TerminalCell {
    char32_t glyph = U' ';  // the cell's first code point; U+0020 for a cell never written
    int width = 1;          // 2 for the first half of a wide character
    Rgb8 foreground;        // as shown, whether set by RGB, by index or by default
    Rgb8 background;
    bool foregroundIndexed = false;  // set by a palette index (SGR 30-37, 90-97, 38;5)
    int foregroundIndex = -1;        // that index, or -1
    bool foregroundDefault = false;  // never set, or reset to the terminal's default
    bool backgroundIndexed = false;
    int backgroundIndex = -1;
    bool backgroundDefault = false;
    bool bold = false;
};

// The pen: the attributes that the next character written would get.
struct TerminalPen {
    bool bold = false;
    int underline = 0;
    bool italic = false;
    bool blink = false;
    bool reverse = false;
    bool strike = false;
    bool foregroundDefault = true;
    bool backgroundDefault = true;

    // No SGR attribute is left on.
    bool isDefault() const {
        return !bold && underline == 0 && !italic && !blink && !reverse && !strike &&
               foregroundDefault && backgroundDefault;
    }
};

enum class TerminalCursorShape { block, underline, bar };

// How a terminal wraps after a glyph written into its last column.
enum class Wrap {
    // xterm's way, and libvterm's: the cursor waits in the last column, and only the next glyph
    // goes to the next row (terminfo's xenl).
    deferred,
    // A BBS terminal's way, modelled on SyncTERM's cterm (its last column flag is off unless the
    // board turns it on with its own CSI = 4 h), as ANSI.SYS and qodem do: the cursor moves to
    // the next row at once, and writing the last cell of the last row scrolls the whole screen
    // up a row. Autowrap off (CSI ? 7 l, which cterm honours) stops both.
    immediate,
};

// A terminal emulator (libvterm) in UTF-8 mode with an alternate screen: bytes in, cells out.
class VtermScreen {
public:
    VtermScreen(int rows, int columns, Wrap wrap = Wrap::deferred);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    // Interprets bytes as a terminal does; a sequence split across calls is taken whole.
    void feed(std::string_view bytes);
    void resize(int rows, int columns);
    // Makes bold text in colours 0 to 7 show as colours 8 to 15, as the Linux console does.
    void setBoldIsBright(bool on);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    TerminalCell cell(int row, int column) const;
    // The glyphs of cells [column, column + length) as UTF-8, every cell counted.
    std::string text(int row, int column, int length) const;
    // A whole row as UTF-8, without trailing blanks.
    std::string rowText(int row) const;

    TerminalPosition cursor() const;
    bool cursorVisible() const { return cursorVisible_; }
    bool cursorBlinking() const { return cursorBlink_; }
    TerminalCursorShape cursorShape() const { return cursorShape_; }
    bool altScreen() const { return altScreen_; }
    TerminalPen pen() const;
    int bells() const { return bells_; }
    // How many times a glyph written into the last cell of the last row scrolled the screen (a
    // terminal of immediate wrap only).
    int lastCellScrolls() const { return lastCellScrolls_; }

    // What the terminal answered to queries (device attributes, cursor position reports) since the
    // last call, for a harness that passes the answers on to the program.
    std::string takeReplies();

private:
    struct Callbacks;
    // Where the scan of the bytes for glyphs stands: between sequences, after an ESC, inside a
    // CSI, or inside a string (OSC, DCS, ...) up to its end.
    enum class Scan { ground, escape, csi, string, stringEscape };

    void write(std::string_view bytes);
    // Feeds glyph by glyph, each written into the last column followed by a move to the next
    // row's start (a CR LF, which scrolls at the bottom).
    void feedImmediate(std::string_view bytes);
    void scanSequence(unsigned char byte);

    int rows_;
    int columns_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
    bool cursorVisible_ = true;
    bool cursorBlink_ = true;
    TerminalCursorShape cursorShape_ = TerminalCursorShape::block;
    bool altScreen_ = false;
    int bells_ = 0;
    std::string replies_;
    Wrap wrap_;
    Scan scan_ = Scan::ground;
    std::string csi_;       // the parameters of the CSI being scanned
    bool autowrap_ = true;  // DECAWM
    int lastCellScrolls_ = 0;
};

}  // namespace obc::test
