#include "run/command_line.hpp"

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

}  // namespace obc
