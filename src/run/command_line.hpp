#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace obc {

// What the command line asks for. The program runs with no arguments; --window and --font choose
// the window, --help and --version stand alone, and anything else is a usage error that leaves
// the terminal untouched.
enum class CommandAction { run, help, version, usageError };

struct CommandLine {
    CommandAction action = CommandAction::run;
    bool window = false;                             // --window, or --font, which is the window's
    std::optional<std::string> font = std::nullopt;  // --font FILE
};

CommandLine parseCommandLine(std::span<const char* const> arguments);

// Answers --help, --version and a usage error on the standard streams, and gives the exit
// status; nothing for a run.
std::optional<int> answerWithoutRunning(const CommandLine& line);

inline constexpr std::string_view kUsageLine =
    "usage: obc-appgen [--window] [--font FILE] | --help | --version\n";

// The text --help prints on standard output.
inline constexpr std::string_view kHelpText =
    "usage: obc-appgen [--window] [--font FILE] | --help | --version\n"
    "\n"
    "The oBSiDiAN Couriers application generator. Run it without arguments on a terminal of at\n"
    "least 80 by 30 characters: choose the position you apply for, fill in the form, and the\n"
    "answers are saved in the current directory as a file named after your initials, with the\n"
    "extension .APP.\n"
    "\n"
    "  --window     show the console in a window of its own, 640 by 480 pixels as on a VGA\n"
    "               display, scaled by a whole factor to fit (Alt-Enter: full screen). With no\n"
    "               terminal but a display, the window opens by itself.\n"
    "  --font FILE  the window's 8 by 16 PSF console font (gzip-compressed or not) in place of\n"
    "               /usr/share/consolefonts/default8x16.psf.gz; implies --window.\n"
    "  --help       show this text.\n"
    "  --version    show the program's version.\n";

}  // namespace obc
