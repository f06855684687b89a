#pragma once

#include <stdexcept>
#include <string>

#include "console/terminal/profile/terminal_profile.hpp"

namespace obc {

// The multiplexer the program runs in directly, if any.
enum class Multiplexer { none, screen, tmux };

// What the environment and the terminal database say about the terminal.
struct TerminalFacts {
    std::string term;          // TERM; empty when unset
    std::string colourTerm;    // COLORTERM
    std::string termProgram;   // TERM_PROGRAM
    std::string xtermVersion;  // XTERM_VERSION, which xterm itself sets
    Multiplexer multiplexer = Multiplexer::none;
    // From the terminal database's entry for TERM:
    bool known = false;            // it has one
    bool placesCursor = false;     // cursor addressing (cup)
    int colours = 0;               // the colours it declares (colors), 0 for none
    bool backgroundErase = false;  // background colour erase (bce)
    bool defersWrap = false;       // the wrap waits after the last column (xenl)
    // Its DEC special graphics as acsc pairs (wanted glyph, byte that shows it) where the entry
    // switches to that set by ESC ( 0 or by SO: empty otherwise.
    std::string lineDrawing;
    // The character set of the locale (nl_langinfo(CODESET)), such as "UTF-8", "ISO-8859-1" or
    // "ANSI_X3.4-1968".
    std::string codeset;
};

// There is no terminal to run on, or the program cannot draw on it: a message for standard
// error (main puts the program's name in front of it).
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one table from what is known of the terminal to its profile, how the picture is drawn on
// it. Throws TerminalUnavailable where it cannot be:
// - the plain mode (plainProfileFor) with TERM=dumb or an entry without cursor addressing;
// - refused: TERM unset, or a TERM the database does not know with no other sign of a terminal
//   emulator (COLORTERM, TERM_PROGRAM, a TERM of a family of emulators);
// - 256 colours whenever GNU screen is the innermost multiplexer, whatever TERM and COLORTERM say
//   (GNU screen drops 24-bit colour, and passes on the COLORTERM of the terminal it runs in);
// - 24-bit colour with COLORTERM=truecolor or 24bit, whatever else is said;
// - the Linux console's own 16 colours with TERM=linux;
// - 256 colours with a screen TERM outside tmux (screen reached over ssh), in rxvt-unicode
//   (which only approximates 24-bit colour; known by its TERM, or outside tmux by its
//   COLORTERM=rxvt..., whatever TERM it was given) and in Apple's Terminal;
// - 16 colours for a terminal the database knows with fewer than 256 colours that is not of a
//   family of emulators that show 24-bit colour whatever their entry says (xterm, rxvt, ...);
// - 24-bit colour otherwise.
// The characters: UTF-8 where the locale's character set is UTF-8; code page 437 where it is, or
// where TERM is a PC console's (pc3, pcansi, ansi.sys, cons25) in a locale that is not UTF-8;
// Latin-1 in a Latin-1 locale; ASCII in every other, both with the entry's line drawing.
// The wrap is taken to be deferred where the entry says so (xenl), and for a TERM the database
// does not know only when it is of a family of emulators (all of them defer it, as xterm does).
// A grow is asked of xterm alone (XTERM_VERSION set, no multiplexer between): xterm's size
// follows its window, so it grows where the window does, and stays as it was where the request
// is refused. konsole takes the size asked for at once whatever its window does (its size
// reports, 18 t and 14 t, and a cursor position report all say 30 rows while it shows 24), and so
// may any terminal whose window manager refuses the window a new size: nothing it answers tells
// a grow that shows from one that does not.
TerminalProfile chooseProfile(const TerminalFacts& facts);

// The plain mode, in the locale's character set (as chooseProfile takes it), with no line
// drawing: for --plain whatever the terminal, and for terminals that cannot place the cursor.
TerminalProfile plainProfileFor(const TerminalFacts& facts);

}  // namespace obc
