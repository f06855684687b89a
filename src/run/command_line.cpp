#include "run/command_line.hpp"

#include <cstdio>
#include <string_view>

#include "process/program_name.hpp"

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
            return print(stdout, helpText(), 0);
        case CommandAction::version:
            return print(stdout, versionLine(), 0);
        case CommandAction::usageError:
            return print(stderr, usageLine(), 2);
        case CommandAction::run:
            break;
    }
    return std::nullopt;
}

namespace {

constexpr std::string_view kAbout =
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

}  // namespace

std::string usageLine() {
    return "usage: " + std::string(kProgramName) +
           " [--window] [--font FILE] | --help | --version\n";
}

std::string helpText() {
    return usageLine() + "\n" + std::string(kAbout);
}

std::string versionLine() {
    return std::string(kProgramName) + " " OBC_VERSION "\n";
}

}  // namespace obc
