#pragma once

#include <span>
#include <string>

namespace obc {

// What the command line asks for. The program takes no arguments; --help and --version are the
// only ones it knows, and anything else is a usage error that leaves the terminal untouched.
enum class CommandAction { run, help, version, usageError };

CommandAction parseCommandLine(std::span<const char* const> arguments);

// The line that answers a usage error on standard error.
std::string usageLine();

// The text --help prints on standard output.
std::string helpText();

// The line --version prints on standard output.
std::string versionLine();

}  // namespace obc
