#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "console/terminal/profile/terminal_choice.hpp"
#include "console/terminal/profile/terminal_facts.hpp"

namespace obc::test {
namespace {

// The terminal database's facts about an entry: whether it has one, cursor addressing, colours,
// background colour erase.
struct Entry {
    bool known;
    bool placesCursor;
    int colours;
    bool backgroundErase;
};
constexpr Entry kUnknown{false, false, 0, false};
constexpr Entry kXterm{true, true, 8, true};
constexpr Entry kXterm256{true, true, 256, true};
constexpr Entry kScreen{true, true, 8, false};
constexpr Entry kScreen256{true, true, 256, false};
constexpr Entry kTmux256{true, true, 256, false};
constexpr Entry kLinux{true, true, 8, true};
constexpr Entry kVt220{true, true, 0, false};
constexpr Entry kAnsi{true, true, 8, false};
constexpr Entry kDumb{true, false, 0, false};

// Refused, or the colour model and whether erasing paints black, or the plain mode.
struct Outcome {
    std::optional<ColourModel> colours;
    bool backgroundErase = false;
    bool plain = false;
};
constexpr Outcome kRefused{};
constexpr Outcome kPlain{ColourModel::colours16, false, true};

TEST(TerminalChoiceTest, EnvironmentAndDatabaseChooseTheColourModel) {
    struct Case {
        const char* term;
        const char* colourTerm;
        const char* termProgram;
        Multiplexer multiplexer;
        Entry entry;
        Outcome outcome;
    };
    using enum ColourModel;
    using enum Multiplexer;
    const Case cases[] = {
        // Emulators show 24-bit colour whatever their entry declares.
        {"xterm", "", "", none, kXterm, {trueColour, true}},
        {"xterm-256color", "", "", none, kXterm256, {trueColour, true}},
        {"rxvt", "", "", none, kXterm, {trueColour, true}},
        {"st-256color", "", "", none, kUnknown, {trueColour, false}},
        {"alacritty", "truecolor", "", none, kUnknown, {trueColour, false}},
        {"foo", "", "vscode", none, kUnknown, {trueColour, false}},
        // tmux passes 24-bit colour on, whatever TERM it sets inside.
        {"tmux-256color", "", "", tmux, kTmux256, {trueColour, false}},
        {"screen", "", "", tmux, kScreen, {trueColour, false}},
        // GNU screen drops it: inside screen, and with its TERM where tmux is not the inner one
        // (screen reached over ssh, which carries TERM but not STY).
        {"screen", "", "", screen, kScreen, {colours256, false}},
        {"screen.xterm-256color", "", "", screen, kScreen256, {colours256, false}},
        // Inside screen whatever TERM and COLORTERM say: a .screenrc's TERM, the COLORTERM of the
        // terminal screen was started in.
        {"xterm-256color", "", "", screen, kXterm256, {colours256, true}},
        {"xterm-256color", "truecolor", "", screen, kXterm256, {colours256, true}},
        {"screen", "truecolor", "", screen, kScreen, {colours256, false}},
        {"linux", "", "", screen, kLinux, {colours256, true}},
        {"screen-256color", "", "", none, kScreen256, {colours256, false}},
        {"xterm-256color", "", "Apple_Terminal", none, kXterm256, {colours256, true}},
        // rxvt-unicode approximates 24-bit colours in a table whose entries it reuses.
        {"rxvt-unicode-256color", "", "", none, kXterm256, {colours256, true}},
        {"rxvt-unicode-256color", "truecolor", "", none, kXterm256, {trueColour, true}},
        // rxvt-unicode given another TERM (-tn xterm-256color) still says COLORTERM=rxvt...;
        // inside tmux it is tmux that draws on it.
        {"xterm-256color", "rxvt", "", none, kXterm256, {colours256, true}},
        {"xterm-256color", "rxvt-xpm", "", none, kXterm256, {colours256, true}},
        {"xterm-256color", "rxvt-xpm", "", tmux, kXterm256, {trueColour, true}},
        // COLORTERM=truecolor or 24bit always means 24-bit; another value is only a hint.
        {"vt220", "24bit", "", none, kVt220, {trueColour, false}},
        {"vt220", "yes", "", none, kVt220, {colours16, false}},
        // The Linux console, and terminals of 8 or 16 colours or none.
        {"linux", "", "", none, kLinux, {linuxConsole, true}},
        {"vt220", "", "", none, kVt220, {colours16, false}},
        {"ansi", "", "", none, kAnsi, {colours16, false}},
        // Terminals that cannot place the cursor are told the run line by line.
        {"dumb", "", "", none, kDumb, kPlain},
        {"dumb", "truecolor", "", none, kDumb, kPlain},
        {"dumb", "", "", none, kUnknown, kPlain},
        {"glasstty", "", "", none, kDumb, kPlain},
        // Terminals of a type nothing tells about.
        {"", "", "", none, kUnknown, kRefused},
        {"foo", "", "", none, kUnknown, kRefused},
        {"foo", "", "", screen, kUnknown, kRefused},
    };
    for (const auto& c : cases) {
        TerminalFacts facts;
        facts.term = c.term;
        facts.colourTerm = c.colourTerm;
        facts.termProgram = c.termProgram;
        facts.multiplexer = c.multiplexer;
        facts.known = c.entry.known;
        facts.placesCursor = c.entry.placesCursor;
        facts.colours = c.entry.colours;
        facts.backgroundErase = c.entry.backgroundErase;
        SCOPED_TRACE(std::string("TERM=") + c.term + " COLORTERM=" + c.colourTerm +
                     " TERM_PROGRAM=" + c.termProgram + " in " +
                     std::to_string(static_cast<int>(c.multiplexer)));
        try {
            const TerminalProfile profile = chooseProfile(facts);
            ASSERT_TRUE(c.outcome.colours.has_value());
            EXPECT_EQ(profile.colours, *c.outcome.colours);
            EXPECT_EQ(profile.backgroundErase, c.outcome.backgroundErase);
            EXPECT_EQ(profile.plain, c.outcome.plain);
        } catch (const TerminalUnavailable& refusal) {
            // A reason of its own; main puts the program's name in front of it.
            const std::string why = refusal.what();
            EXPECT_FALSE(c.outcome.colours.has_value()) << why;
            EXPECT_FALSE(why.empty());
            EXPECT_FALSE(why.starts_with("obc-appgen")) << why;
        }
    }
}

// A grow is asked only of xterm itself (it sets XTERM_VERSION), with no multiplexer between:
// konsole, whose TERM is xterm's too, takes the size at once while its window stays as it was.
TEST(TerminalChoiceTest, OnlyXtermItselfIsAskedToGrow) {
    struct Case {
        const char* xtermVersion;
        Multiplexer multiplexer;
        bool asked;
    };
    const Case cases[] = {
        {"XTerm(390)", Multiplexer::none, true},
        {"", Multiplexer::none, false},
        {"XTerm(390)", Multiplexer::tmux, false},
        {"XTerm(390)", Multiplexer::screen, false},
    };
    for (const Case& c : cases) {
        TerminalFacts facts;
        facts.term = "xterm-256color";
        facts.xtermVersion = c.xtermVersion;
        facts.multiplexer = c.multiplexer;
        facts.known = true;
        facts.placesCursor = true;
        facts.colours = 256;
        EXPECT_EQ(chooseProfile(facts).showsGrow, c.asked)
            << c.xtermVersion << " in " << static_cast<int>(c.multiplexer);
    }
}

// The locale's character set and TERM choose how glyphs are sent; the entry's line drawing is
// used in the 8-bit sets only.
TEST(TerminalChoiceTest, LocaleAndTerminalChooseTheCharacters) {
    struct Case {
        const char* codeset;
        const char* term;
        CharacterSet characters;
        bool lineDrawing;
    };
    using enum CharacterSet;
    const Case cases[] = {
        {"UTF-8", "xterm-256color", utf8, false},
        {"utf8", "xterm-256color", utf8, false},
        {"UTF-8", "pc3", utf8, false},  // ssh from a UTF-8 terminal with TERM=pc3
        {"ISO-8859-1", "xterm", latin1, true},
        {"ANSI_X3.4-1968", "xterm", ascii, true},
        {"ANSI_X3.4-1968", "screen", ascii, true},
        {"KOI8-R", "xterm", ascii, true},
        {"ISO-8859-15", "xterm", ascii, true},
        {"IBM437", "xterm", cp437, false},
        {"ANSI_X3.4-1968", "pc3", cp437, false},
        {"ISO-8859-1", "ansi.sys", cp437, false},
        {"ANSI_X3.4-1968", "cons25", cp437, false},
        {"ISO-8859-1", "cons25l1", latin1, true},
    };
    for (const auto& c : cases) {
        TerminalFacts facts;
        facts.term = c.term;
        facts.known = true;
        facts.placesCursor = true;
        facts.colours = 8;
        facts.codeset = c.codeset;
        facts.lineDrawing = "qqxx";
        SCOPED_TRACE(std::string(c.codeset) + " TERM=" + c.term);
        const TerminalProfile profile = chooseProfile(facts);
        EXPECT_EQ(profile.characters, c.characters);
        EXPECT_EQ(profile.lineDrawing, c.lineDrawing ? "qqxx" : "");
        EXPECT_FALSE(profile.boardCaller);
    }
}

// The plain mode keeps the locale's character set but never the line drawing, whose set switch
// is an escape sequence.
TEST(TerminalChoiceTest, ThePlainModeTakesTheLocalesCharactersWithoutLineDrawing) {
    struct Case {
        const char* codeset;
        const char* term;
        CharacterSet characters;
    };
    using enum CharacterSet;
    const Case cases[] = {
        {"UTF-8", "dumb", utf8},
        {"ANSI_X3.4-1968", "dumb", ascii},
        {"ISO-8859-1", "xterm", latin1},
        {"IBM437", "xterm", cp437},
    };
    for (const auto& c : cases) {
        TerminalFacts facts;
        facts.term = c.term;
        facts.known = true;
        facts.codeset = c.codeset;
        facts.lineDrawing = "qqxx";
        SCOPED_TRACE(std::string(c.codeset) + " TERM=" + c.term);
        const TerminalProfile profile = plainProfileFor(facts);
        EXPECT_TRUE(profile.plain);
        EXPECT_EQ(profile.characters, c.characters);
        EXPECT_EQ(profile.lineDrawing, "");
    }
}

// The facts come from the system's terminal database (Debian's ncurses-base entries).
TEST(TerminalFactsTest, DatabaseEntriesAreReadThroughTheTerminfoLibrary) {
    struct Case {
        const char* term;
        Entry entry;
        const char* lineDrawing;
    };
    constexpr const char* kVt100Graphics = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    const Case cases[] = {
        {"xterm", kXterm, "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
        {"xterm-256color", kXterm256, "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
        // SO (^N) switches screen's and the Linux console's; vt220's has padding.
        {"screen", kScreen, "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
        {"linux", kLinux, "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
        {"vt220", kVt220, kVt100Graphics},
        // ansi's pairs are code page 437 bytes, reached by SGR 11: no DEC graphics.
        {"ansi", kAnsi, ""},
        {"dumb", kDumb, ""},
        {"no-such-terminal-type", kUnknown, ""},
    };
    for (const char* name : {"COLORTERM", "TERM_PROGRAM", "STY", "TMUX"}) {
        ::unsetenv(name);
    }
    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(readTerminalFacts().codeset, "UTF-8");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(readTerminalFacts().codeset, "ANSI_X3.4-1968");
    // Not installed here: known by its name.
    ::setenv("LC_ALL", "xx_YY.ISO-8859-1@euro", 1);
    EXPECT_EQ(readTerminalFacts().codeset, "ISO-8859-1");
    ::unsetenv("LC_ALL");
    for (const auto& c : cases) {
        ::setenv("TERM", c.term, 1);
        const TerminalFacts facts = readTerminalFacts();
        SCOPED_TRACE(c.term);
        EXPECT_EQ(facts.term, c.term);
        EXPECT_EQ(facts.known, c.entry.known);
        EXPECT_EQ(facts.placesCursor, c.entry.placesCursor);
        EXPECT_EQ(facts.colours, c.entry.colours);
        EXPECT_EQ(facts.backgroundErase, c.entry.backgroundErase);
        EXPECT_EQ(facts.lineDrawing, c.lineDrawing);
        EXPECT_EQ(facts.multiplexer, Multiplexer::none);
    }
    // The deferred wrap (xenl): xterm's, screen's and the Linux console's have it, the PC's
    // ANSI terminals', which scroll when their last cell is written, do not.
    const std::pair<const char*, bool> wraps[] = {
        {"xterm", true}, {"screen", true}, {"linux", true}, {"ansi", false}, {"pcansi", false}};
    for (const auto& [term, defers] : wraps) {
        ::setenv("TERM", term, 1);
        EXPECT_EQ(readTerminalFacts().defersWrap, defers) << term;
        EXPECT_EQ(chooseProfile(readTerminalFacts()).defersWrap, defers) << term;
    }
}

}  // namespace
}  // namespace obc::test
