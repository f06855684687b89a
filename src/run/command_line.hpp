#pragma once

#include <optional>
#include <span>
#include <string>

#include "console/terminal/profile/terminal_profile.hpp"

namespace obc {

// What the command line asks for. The program runs with no arguments; --window and --font choose
// the window; --plain tells the run line by line; --keys shows the keys in place of a run, on the
// terminal or for a door's caller; --door runs it as a board's door, with --spool and --idle
// beside it (and --plain for every caller); --help and
// --version stand alone, and anything else is a usage error that leaves the terminal untouched.
enum class CommandAction { run, help, version, usageError };

struct CommandLine {
    CommandAction action = CommandAction::run;
    bool window = false;  // --window, or --font, which is the window's
    bool plain = false;   // --plain: the run told line by line, on the terminal or to the caller
    bool keys = false;    // --keys: each key typed shown as the program reads it, in place of a run
    std::optional<std::string> font = std::nullopt;   // --font FILE
    std::optional<std::string> door = std::nullopt;   // --door FILE: the board's drop file
    std::optional<std::string> spool = std::nullopt;  // --spool DIR, only with --door
    // --idle MINUTES, only with --door: a decimal number of minutes, 0 for no limit.
    std::optional<double> idleMinutes = std::nullopt;
    // --board-port PORT, only with --door: the board's socket for the caller, on this port of
    // the loopback, that the door connects to.
    std::optional<int> boardPort = std::nullopt;
    // --caller-charset cp437|utf-8, only with --door: the caller's character set, not asked.
    std::optional<CharacterSet> callerCharset = std::nullopt;
};

CommandLine parseCommandLine(std::span<const char* const> arguments);

// Answers --help, --version and a usage error on the standard streams, and gives the exit
// status; nothing for a run.
std::optional<int> answerWithoutRunning(const CommandLine& line);

// The line that answers a usage error on standard error.
std::string usageLine();

// The text --help prints on standard output.
std::string helpText();

// The line --version prints on standard output.
std::string versionLine();

}  // namespace obc
