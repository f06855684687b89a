#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace obc {

// The few capabilities the program reads from a terminal's entry in the terminal database.
struct TerminfoEntry {
    bool placesCursor = false;     // cup
    int colours = 0;               // colors; 0 where absent
    bool backgroundErase = false;  // bce
    bool defersWrap = false;       // xenl: the wrap waits for the glyph after the last column
    std::optional<std::string> acsc;
    std::optional<std::string> smacs;  // the switch to the line-drawing set
};

// The entry for TERM `name`, read straight from its compiled file (term(5), the 16-bit and the
// 32-bit number formats), searched for where the terminfo library looks: $TERMINFO,
// ~/.terminfo, then the folders of $TERMINFO_DIRS (an empty one for the system's), or the
// system's: /etc/terminfo, /lib/terminfo, /usr/share/terminfo. The environment's folders are
// not taken in a set-user-ID run. Nothing for a name that could leave the folder ("/", ".",
// ".."), or that is in none of them.
std::optional<TerminfoEntry> readTerminfoEntry(std::string_view name);

// The capabilities of a compiled entry; nothing where it is not one.
std::optional<TerminfoEntry> parseTerminfoEntry(std::string_view bytes);

}  // namespace obc
