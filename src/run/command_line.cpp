#include "run/command_line.hpp"

#include <string_view>

#include "process/program_name.hpp"

namespace obc {

CommandAction parseCommandLine(std::span<const char* const> arguments) {
    if (arguments.size() <= 1) {
        return CommandAction::run;
    }
    if (arguments.size() > 2) {
        return CommandAction::usageError;
    }
    const std::string_view argument = arguments[1];
    if (argument == "--help") {
        return CommandAction::help;
    }
    if (argument == "--version") {
        return CommandAction::version;
    }
    return CommandAction::usageError;
}

namespace {

constexpr std::string_view kAbout =
    "The oBSiDiAN Couriers application generator. Run it without arguments on a terminal of at\n"
    "least 80 by 30 characters: choose the position you apply for, fill in the form, and the\n"
    "answers are saved in the current directory as a file named after your initials, with the\n"
    "extension .APP.\n";

}  // namespace

std::string usageLine() {
    return "usage: " + std::string(kProgramName) + " [--help | --version]\n";
}

std::string helpText() {
    return usageLine() + "\n" + std::string(kAbout);
}

std::string versionLine() {
    return std::string(kProgramName) + " " OBC_VERSION "\n";
}

}  // namespace obc
