#pragma once

#include <string>
#include <string_view>

#include "console/terminal/profile/terminal_profile.hpp"

// The control sequences the terminal device and its renderer send, as constants and as small
// builders that append the shortest form of a sequence to an output buffer. (The colours of the
// 256- and 16-colour models are written by colour_sequences.)
namespace obc::escape {

// Taking the terminal and giving it back.

// The alternate screen, so that the shell's screen and its scrollback stay as they were; this
// form also saves the cursor and restores it when the screen is left.
inline constexpr std::string_view kAltScreenOn = "\x1b[?1049h";
// Home, erase and leave the alternate screen. It is erased first: some terminals (tmux after a
// resize) copy lines of it onto the normal screen on the way out, and a kernel console without
// the alternate screen would keep the last picture.
inline constexpr std::string_view kAltScreenOff = "\x1b[H\x1b[2J\x1b[?1049l";
// SGR 0: every attribute and colour back to the terminal's own, for the shell after us.
inline constexpr std::string_view kAttributesOff = "\x1b[0m";
// Bracketed paste: pasted text comes between markers, so that the decoder takes it as typed text
// and a pasted line end is not taken for a key that acts.
inline constexpr std::string_view kPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kPasteOff = "\x1b[?2004l";
// The keyboard protocol's flags, then the device attributes, which every terminal answers: a
// terminal without the protocol answers only the second, so the wait for an answer ends there.
inline constexpr std::string_view kProtocolQuery = "\x1b[?u\x1b[c";
// The same with the cursor's style asked in between (DECRQSS for DECSCUSR), answered by the
// terminals that know it before their device attributes, so that it costs no wait of its own.
inline constexpr std::string_view kProtocolAndCursorStyleQuery = "\x1b[?u\x1bP$q q\x1b\\\x1b[c";
// Pops the flags pushed, giving the terminal its former keyboard mode.
inline constexpr std::string_view kProtocolPop = "\x1b[<u";
// A board caller's terminal has no alternate screen: it is left homed and erased at the end.
inline constexpr std::string_view kHomeAndErase = "\x1b[H\x1b[2J";
// OSC 104: the palette back to the terminal's own, after palette writes (OSC 4).
inline constexpr std::string_view kPaletteReset = "\x1b]104\x1b\\";
// What a board caller's terminal is asked on entry: its features (CSI < c, which says whether
// its palette can be set), then its size, as the position of a cursor sent as far down and
// right as it goes.
inline constexpr std::string_view kCallerQuery = "\x1b[<c\x1b[255;255H\x1b[6n";
// Asked before the caller query where the caller's character set is to be found: a box-drawing
// glyph in UTF-8 (three bytes, each a glyph of code page 437) at the top left, where the cursor
// is then reported (column 2 on a UTF-8 terminal, 4 on a code page 437 one), and the row erased.
inline constexpr std::string_view kCharacterProbe = "\x1b[H\xe2\x94\x80\x1b[6n\x1b[H\x1b[K";
// The bell, for a key that cannot be taken.
inline constexpr std::string_view kBell = "\a";

inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kCarriageReturn = "\r";
// ED 2: erases the whole terminal, in the current background colour where the terminal has
// background colour erase.
inline constexpr std::string_view kEraseDisplay = "\x1b[2J";

// Every attribute off, background black: what the picture is drawn over.
inline constexpr std::string_view kBlackBackground = "\x1b[0;48;2;0;0;0m";
inline constexpr std::string_view kLinuxBlackBackground = "\x1b[0;40m";

// Cursor shapes (DECSCUSR), steady: underline while overwriting, block while inserting.
inline constexpr std::string_view kCursorUnderline = "\x1b[4 q";
inline constexpr std::string_view kCursorBlock = "\x1b[2 q";
// The terminal's own default shape, for a terminal that did not say which shape it had.
inline constexpr std::string_view kCursorDefault = "\x1b[0 q";
// Line drawing (DEC special graphics in G0) on, and ASCII back.
inline constexpr std::string_view kLineDrawingSet = "\x1b(0";
inline constexpr std::string_view kAsciiSet = "\x1b(B";

// The Linux console takes no DECSCUSR (it would print the final "q"); it sizes its cursor with
// ESC [ ? n c instead: 2 underline, 6 full block, 0 its default.
inline constexpr std::string_view kLinuxCursorUnderline = "\x1b[?2c";
inline constexpr std::string_view kLinuxCursorBlock = "\x1b[?6c";
inline constexpr std::string_view kLinuxCursorDefault = "\x1b[?0c";
// Loads the Linux console's default palette again.
inline constexpr std::string_view kLinuxPaletteReset = "\x1b]R";
// Both of the above: the Linux console's default cursor and palette.
inline constexpr std::string_view kLinuxCursorAndPaletteReset = "\x1b[?0c\x1b]R";
static_assert(kLinuxCursorAndPaletteReset.starts_with(kLinuxCursorDefault) &&
              kLinuxCursorAndPaletteReset.ends_with(kLinuxPaletteReset));

// Pushes the keyboard protocol's `flags`, where the terminal offers it: keys arrive unambiguous,
// and Shift or Ctrl going down alone is reported, as a PC's keyboard does.
std::string keyboardProtocolPush(int flags);
// DECSCUSR with a style the terminal reported, '0' to '6'.
std::string cursorStyle(char style);
// Asks the terminal window to take `rows` by `columns` cells (XTWINOPS 8): a terminal smaller
// than the picture is asked to grow, and is given its size back at the end.
std::string windowSizeRequest(int rows, int columns);

// CUP to a 1-based terminal position, leaving out parameters that are 1.
void appendCursorPosition(std::string& out, int row, int column);
// CUF by at least one column.
void appendCursorForward(std::string& out, int columns);
// CHA to a 1-based column of the current row.
void appendCursorColumn(std::string& out, int column);

// SGR 38;2: a 24-bit foreground.
void appendTrueColourForeground(std::string& out, Rgb8 colour);
// SGR for colour 0 to 15 of the Linux console: 30 to 37, bold for 8 to 15. The intensity is sent
// only when it differs from that of `previous` (a colour index, or -1 when unknown).
void appendLinuxForeground(std::string& out, int index, int previous);
// OSC 4 ; n ; rgb:rr/gg/bb ST: sets entry n (0 to 15, ANSI order) of a terminal's palette.
void appendPaletteEntry(std::string& out, int index, Rgb8 colour);
// ESC ] P n rrggbb: loads one of the Linux console's 16 colours.
void appendLinuxPaletteEntry(std::string& out, int index, Rgb8 colour);

}  // namespace obc::escape
