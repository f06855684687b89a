#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace obc {

// The three kinds of drop file a board writes for a door.
enum class DropKind { door32, doorSys, dorinfo };

// How the board hands the caller over: the terminal the door runs in (a sysop testing locally),
// a serial line, or a telnet socket by its inherited descriptor.
enum class CommType { local, serial, telnet };

// What the caller's terminal shows, as the board tells it: plain text, ANSI, or one of the
// richer emulations whose terminals all speak ANSI too.
enum class CallerEmulation { ascii, ansi, avatar, rip };

// What the door takes from a drop file.
struct DropFile {
    DropKind kind = DropKind::door32;
    CommType comm = CommType::local;
    // The comm or socket handle of a DOOR32.SYS; -1 where the file has none, or a negative one
    // (the board runs the door on its own terminal then).
    int handle = -1;
    std::string realName;
    std::string alias;     // empty where the file has none
    long secondsLeft = 0;  // the caller's time left on the board
    int node = 0;          // 0 where the file does not tell
    CallerEmulation emulation = CallerEmulation::ansi;
};

// A drop file the door cannot use, with a clear reason.
struct DropFileError {
    std::string reason;
};

// Reads the bytes of a DOOR32.SYS (11 lines), a DOOR.SYS (52 lines, or 31 in the older form) or a
// DORINFOn.DEF (12 or 13 lines), told apart by their content. Lines end in CR LF or LF alone; a
// trailing end-of-file byte (26) is ignored. A pure function of the bytes.
std::variant<DropFile, DropFileError> parseDropFile(std::string_view bytes);

// "DOOR32.SYS", "DOOR.SYS" or "DORINFO.DEF", for messages and the door log.
std::string_view dropKindName(DropKind kind);

}  // namespace obc
