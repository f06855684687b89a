#pragma once

#include <span>
#include <string_view>

namespace obc {

// What the command line asks for. The program takes no arguments; --help and --version are the
// only ones it knows, and anything else is a usage error that leaves the terminal untouched.
enum class CommandAction { run, help, version, usageError };

CommandAction parseCommandLine(std::span<const char* const> arguments);

inline constexpr std::string_view kUsageLine = "usage: obc-appgen [--help | --version]\n";

// The text --help prints on standard output.
inline constexpr std::string_view kHelpText =
    "usage: obc-appgen [--help | --version]\n"
    "\n"
    "The oBSiDiAN Couriers application generator. Run it without arguments on a terminal of at\n"
    "least 80 by 30 characters: choose the position you apply for, fill in the form, and the\n"
    "answers are saved in the current directory as a file named after your initials, with the\n"
    "extension .APP.\n";

}  // namespace obc
