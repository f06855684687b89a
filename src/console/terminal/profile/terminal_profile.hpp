#pragma once

#include <cstdint>
#include <string>

#include "console/palette.hpp"

namespace obc {

// How the terminal shows colour: 24-bit colour; the nearest of the 256-colour palette's fixed
// colours; the nearest of the 16 ANSI colours; the Linux console's 16 colours, which the program
// loads with the picture's palette; or a board caller's 16 colours, loaded one entry at a time by
// palette writes (OSC 4) where the caller's terminal reports that it takes them.
enum class ColourModel { trueColour, colours256, colours16, linuxConsole, callerPalette };

// The bytes the terminal reads glyphs in: UTF-8; code page 437 itself; Latin-1, which holds some
// of code page 437's letters; or 7-bit ASCII (the C locale, and every other 8-bit set).
enum class CharacterSet { utf8, cp437, latin1, ascii };

// What kind of terminal the program talks to: everything the device, its renderer and its
// decoder need to know of it besides its size. Made from what the environment says
// (TerminalFacts, chooseProfile) or, for a board's caller, by boardCallerProfile().
struct TerminalProfile {
    ColourModel colours = ColourModel::trueColour;
    // Erasing paints in the current background colour, so the terminal can be painted black by
    // erasing it; otherwise erased cells take the terminal's own background.
    bool backgroundErase = false;
    CharacterSet characters = CharacterSet::utf8;
    // The line-drawing glyphs of the terminal's DEC special graphics set (ESC ( 0), as the pairs
    // of its terminfo entry's acsc: each wanted glyph, then the byte that shows it. Empty where
    // it has none; used in the 8-bit sets only.
    std::string lineDrawing;
    // Writing the last column leaves the cursor there until the next glyph (xterm's deferred
    // wrap, terminfo's xenl). A terminal without it (a BBS terminal, ANSI.SYS) moves on at once,
    // and scrolls when the last cell of its last row is written: that cell is never written.
    bool defersWrap = false;
    // A request to grow (XTWINOPS 8) is seen as it is answered: the window grows, or the
    // terminal keeps its size. Where this is not known, it is not asked: a terminal that takes
    // the new size while its window stays smaller would hide the rows below from the applicant.
    bool showsGrow = false;
    // A BBS terminal on the far side of a board: no alternate screen, keyboard protocol,
    // bracketed paste or grow request; its size from a cursor position report; its palette
    // written where it says it can be; its own keys (End is CSI K, Delete is 127).
    bool boardCaller = false;
    // The plain mode: the run told line by line, with no cursor addressing, colour or picture
    // (a screen reader, a braille display, a script, a terminal that cannot place the cursor).
    // Nothing is asked of the terminal, and nothing but text, CR, LF, BS and BEL is sent.
    bool plain = false;
};

// A UTF-8 terminal without line drawing that defers the wrap as xterm does, shown in `colours`.
inline TerminalProfile colourProfile(ColourModel colours, bool backgroundErase = false) {
    TerminalProfile profile;
    profile.colours = colours;
    profile.backgroundErase = backgroundErase;
    profile.defersWrap = true;
    return profile;
}

// A board's caller: code page 437 both ways, 16 colours with bold for bright on black, palette
// writes if its terminal offers them, no deferred wrap.
inline TerminalProfile boardCallerProfile() {
    return {ColourModel::colours16, true, CharacterSet::cp437, {}, false, false, true};
}

// The plain mode in a character set; a board's caller reads its keys as a BBS terminal sends them.
inline TerminalProfile plainProfile(CharacterSet characters, bool boardCaller = false) {
    TerminalProfile profile;
    profile.colours = ColourModel::colours16;
    profile.characters = characters;
    profile.boardCaller = boardCaller;
    profile.plain = true;
    return profile;
}

// The Linux console numbers its 16 colours in ANSI order (1 red, 4 blue) where the PC attribute
// order has 1 blue, 4 red: the two orders differ by swapping the red and blue bits.
constexpr int linuxColourIndex(int attribute) {
    const int red = (attribute >> 2) & 1;
    const int blue = attribute & 1;
    return (attribute & 0b1010) | (blue << 2) | red;
}

}  // namespace obc
