#include "run/command_line.hpp"

#include <cstdio>

namespace obc {
namespace {

constexpr std::string_view kFontEquals = "--font=";

// Takes one argument of a run; false for one that is not known or comes twice.
bool takeRunArgument(std::span<const char* const> arguments, std::size_t& at, CommandLine& line) {
    const std::string_view argument = arguments[at];
    if (argument == "--window" && !line.window) {
        line.window = true;
        return true;
    }
    std::optional<std::string_view> font;
    if (argument == "--font" && at + 1 < arguments.size()) {
        font = arguments[++at];
    } else if (argument.starts_with(kFontEquals)) {
        font = argument.substr(kFontEquals.size());
    }
    if (!font || font->empty() || line.font) {
        return false;
    }
    line.font = std::string(*font);
    return true;
}

int print(std::FILE* stream, std::string_view text, int status) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return std::fflush(stream) == 0 ? status : 1;
}

}  // namespace

CommandLine parseCommandLine(std::span<const char* const> arguments) {
    CommandLine line;
    if (arguments.size() == 2) {
        const std::string_view argument = arguments[1];
        if (argument == "--help") {
            return CommandLine{.action = CommandAction::help};
        }
        if (argument == "--version") {
            return CommandLine{.action = CommandAction::version};
        }
    }
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        if (!takeRunArgument(arguments, at, line)) {
            return CommandLine{.action = CommandAction::usageError};
        }
    }
    line.window = line.window || line.font.has_value();
    return line;
}

std::optional<int> answerWithoutRunning(const CommandLine& line) {
    switch (line.action) {
        case CommandAction::help:
            return print(stdout, kHelpText, 0);
        case CommandAction::version:
            return print(stdout, "obc-appgen " OBC_VERSION "\n", 0);
        case CommandAction::usageError:
            return print(stderr, kUsageLine, 2);
        case CommandAction::run:
            break;
    }
    return std::nullopt;
}

}  // namespace obc
