#include "console/terminal/profile/terminal_choice.hpp"

#include <array>
#include <string_view>

namespace obc {
namespace {

// Families of terminal emulators that show 24-bit colour whatever colour count their entry
// declares (xterm's TERM=xterm declares 8); matched as the start of TERM.
constexpr std::array<std::string_view, 16> kEmulatorFamilies = {
    "xterm",     "rxvt",  "st",   "putty",   "konsole", "gnome",  "vte",   "mlterm",
    "alacritty", "kitty", "foot", "wezterm", "contour", "mintty", "iterm", "tmux",
};

bool ofEmulatorFamily(std::string_view term) {
    for (std::string_view family : kEmulatorFamilies) {
        if (term.starts_with(family)) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void refused(const std::string& why) {
    throw TerminalUnavailable(why);
}

// Terminals whose TERM says they show code page 437 (a PC console, or a board's idea of one).
constexpr std::array<std::string_view, 4> kCp437Terms = {"pc3", "pcansi", "ansi.sys", "cons25"};

bool isCp437Term(std::string_view term) {
    for (std::string_view name : kCp437Terms) {
        if (term.starts_with(name) && term != "cons25l1") {
            return true;
        }
    }
    return false;
}

// A codeset name with case and punctuation left out: "UTF-8", "utf8" and "UTF_8" are "UTF8".
std::string plainName(std::string_view name) {
    std::string plain;
    for (char c : name) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            plain.push_back(c);
        } else if (c >= 'a' && c <= 'z') {
            plain.push_back(static_cast<char>(c - 'a' + 'A'));
        }
    }
    return plain;
}

CharacterSet charactersOf(const TerminalFacts& facts) {
    const std::string codeset = plainName(facts.codeset);
    if (codeset == "UTF8") {
        return CharacterSet::utf8;
    }
    if (codeset == "IBM437" || codeset == "CP437" || isCp437Term(facts.term)) {
        return CharacterSet::cp437;
    }
    if (codeset == "ISO88591" || codeset == "LATIN1") {
        return CharacterSet::latin1;
    }
    return CharacterSet::ascii;
}

TerminalProfile drawnWith(ColourModel colours, const TerminalFacts& facts) {
    TerminalProfile profile = colourProfile(colours, facts.known && facts.backgroundErase);
    profile.defersWrap = facts.known ? facts.defersWrap : ofEmulatorFamily(facts.term);
    profile.showsGrow = !facts.xtermVersion.empty() && facts.multiplexer == Multiplexer::none &&
                        colours != ColourModel::linuxConsole;
    profile.characters = charactersOf(facts);
    if (profile.characters == CharacterSet::latin1 || profile.characters == CharacterSet::ascii) {
        profile.lineDrawing = facts.lineDrawing;
    }
    return profile;
}

}  // namespace

TerminalProfile plainProfileFor(const TerminalFacts& facts) {
    return plainProfile(charactersOf(facts));
}

TerminalProfile chooseProfile(const TerminalFacts& facts) {
    const std::string_view term = facts.term;
    if (term.empty()) {
        refused("the terminal's type is not known (TERM is not set)");
    }
    if (term == "dumb" || (facts.known && !facts.placesCursor)) {
        return plainProfileFor(facts);
    }
    const bool hinted =
        !facts.colourTerm.empty() || !facts.termProgram.empty() || ofEmulatorFamily(term);
    if (!facts.known && !hinted) {
        refused("the terminal type \"" + facts.term +
                "\" is not in the terminal database; set TERM to this terminal's type");
    }
    if (facts.multiplexer == Multiplexer::screen) {
        return drawnWith(ColourModel::colours256, facts);
    }
    if (facts.colourTerm == "truecolor" || facts.colourTerm == "24bit") {
        return drawnWith(ColourModel::trueColour, facts);
    }
    if (term == "linux") {
        return drawnWith(ColourModel::linuxConsole, facts);
    }
    const bool screenTerm = term.starts_with("screen");
    // rxvt-unicode has no 24-bit colour of its own: it keeps each one it is sent in a small table
    // whose entries it reuses, so that cells drawn earlier change colour.
    const bool approximates =
        term.starts_with("rxvt-unicode") ||
        (facts.multiplexer == Multiplexer::none && facts.colourTerm.starts_with("rxvt"));
    if ((screenTerm && facts.multiplexer != Multiplexer::tmux) || approximates ||
        facts.termProgram == "Apple_Terminal") {
        return drawnWith(ColourModel::colours256, facts);
    }
    if (facts.known && facts.colours < 256 && !screenTerm && !ofEmulatorFamily(term)) {
        return drawnWith(ColourModel::colours16, facts);
    }
    return drawnWith(ColourModel::trueColour, facts);
}

}  // namespace obc
