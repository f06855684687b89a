#include "run/command_line.hpp"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "process/program_name.hpp"

namespace obc {
namespace {

// The largest idle limit taken, in minutes: a day.
constexpr double kMaxIdleMinutes = 24 * 60;

// The value of an option given as "--name VALUE" or "--name=VALUE"; nothing when `at` is not
// that option or the value is missing or empty. Moves `at` past a value of its own.
std::optional<std::string_view> valueOf(std::string_view name,
                                        std::span<const char* const> arguments, std::size_t& at) {
    const std::string_view argument = arguments[at];
    std::optional<std::string_view> value;
    if (argument == name && at + 1 < arguments.size()) {
        value = arguments[++at];
    } else if (argument.starts_with(name) && argument.substr(name.size()).starts_with('=')) {
        value = argument.substr(name.size() + 1);
    }
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

bool isOption(std::string_view name, std::string_view argument) {
    return argument == name ||
           (argument.starts_with(name) && argument.substr(name.size()).starts_with('='));
}

// The value of digits with at most one point in them, as the nearest double: the digits (the
// first 15 that count, more than a day's minutes need) over the power of ten the point stands
// for, both exact in a double up to 22 places, so that the one rounding is the division's.
double decimalValue(std::string_view text) {
    std::uint64_t digits = 0;
    int counted = 0;
    int scale = 0;
    bool afterPoint = false;
    for (const char c : text) {
        if (c == '.') {
            afterPoint = true;
        } else if (counted < 15) {
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            counted += digits != 0 ? 1 : 0;
            scale += afterPoint ? 1 : 0;
        } else if (!afterPoint) {
            return kMaxIdleMinutes + 1;  // more than 15 digits before the point: too large
        }
    }
    double power = 1;
    for (int i = 0; i < scale; ++i) {
        power *= 10;
    }
    return static_cast<double>(digits) / power;
}

// Minutes as a plain decimal number ("10", "0.5"), 0 to a day.
std::optional<double> minutesOf(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        text.find('.') != text.rfind('.') || text == ".") {
        return std::nullopt;
    }
    const double minutes = decimalValue(text);
    if (minutes > kMaxIdleMinutes) {
        return std::nullopt;
    }
    return minutes;
}

// A TCP port, 1 to 65535, in decimal.
std::optional<int> portOf(std::string_view text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    int port = 0;
    for (char digit : text) {
        port = port * 10 + (digit - '0');
    }
    return port >= 1 && port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

std::optional<CharacterSet> charsetOf(std::string_view text) {
    if (text == "cp437") {
        return CharacterSet::cp437;
    }
    if (text == "utf-8") {
        return CharacterSet::utf8;
    }
    return std::nullopt;
}

// Takes the value of an option into `into`, as `read` makes it; false when it comes twice, has
// no value or one that `read` does not take.
template <typename Value, typename Read>
bool takeValue(std::string_view name, std::span<const char* const> arguments, std::size_t& at,
               std::optional<Value>& into, Read read) {
    const auto text = valueOf(name, arguments, at);
    const auto value = text ? read(*text) : std::nullopt;
    if (!value || into) {
        return false;
    }
    into = value;
    return true;
}

// Takes a text option into `into`; false when it comes twice or has no value.
bool takeText(std::string_view name, std::span<const char* const> arguments, std::size_t& at,
              std::optional<std::string>& into) {
    const auto value = valueOf(name, arguments, at);
    if (!value || into) {
        return false;
    }
    into = std::string(*value);
    return true;
}

// Takes one argument of a run; false for one that is not known or comes twice.
bool takeRunArgument(std::span<const char* const> arguments, std::size_t& at, CommandLine& line) {
    const std::string_view argument = arguments[at];
    if (argument == "--window" && !line.window) {
        line.window = true;
        return true;
    }
    if (argument == "--plain" && !line.plain) {
        line.plain = true;
        return true;
    }
    if (argument == "--keys" && !line.keys) {
        line.keys = true;
        return true;
    }
    for (const auto& [name, into] :
         {std::pair{"--font", &line.font}, {"--door", &line.door}, {"--spool", &line.spool}}) {
        if (isOption(name, argument)) {
            return takeText(name, arguments, at, *into);
        }
    }
    if (isOption("--idle", argument)) {
        const auto value = valueOf("--idle", arguments, at);
        const auto minutes = value ? minutesOf(*value) : std::nullopt;
        if (!minutes || line.idleMinutes) {
            return false;
        }
        line.idleMinutes = minutes;
        return true;
    }
    if (isOption("--board-port", argument)) {
        return takeValue("--board-port", arguments, at, line.boardPort, portOf);
    }
    if (isOption("--caller-charset", argument)) {
        return takeValue("--caller-charset", arguments, at, line.callerCharset, charsetOf);
    }
    return false;
}

// A door runs on the board's connection, never in a window; its options need it. The plain mode
// is a terminal's, not the window's.
bool fitsTogether(const CommandLine& line) {
    if ((line.plain || line.keys) && (line.window || line.font)) {
        return false;
    }
    if (line.keys && line.plain) {
        return false;
    }
    if (line.door) {
        return !line.window && !line.font;
    }
    return !line.spool && !line.idleMinutes && !line.boardPort && !line.callerCharset;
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
    if (!fitsTogether(line)) {
        return CommandLine{.action = CommandAction::usageError};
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
    "  --plain      tell the run line by line, for a screen reader, a braille display or a\n"
    "               script: each text on a line of its own, each field's label before its\n"
    "               answer, no cursor movement, colour or picture. Chosen by itself on a\n"
    "               terminal that cannot place the cursor (TERM=dumb), and for a door's\n"
    "               caller whose drop file says ASCII; with --door, for every caller. In the\n"
    "               kind selector Space, + or n go to the next kind, Backspace, - or p back.\n"
    "  --keys       in place of a run, show each key typed as the program reads it, one line a\n"
    "               key (its PC codes and its name), until Esc twice or Ctrl-C; with --door,\n"
    "               for the caller: for finding out what a terminal or a board's caller sends.\n"
    "  --door FILE  run as a door of a bulletin board for the caller that the board's drop file\n"
    "               FILE describes (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF), on the connection it\n"
    "               names; the application lands in the caller's own folder of the spool.\n"
    "  --spool DIR  the door's spool: one folder per caller and the log door.log (default: the\n"
    "               folder applications in the directory the door is started in).\n"
    "  --idle MINUTES\n"
    "               end a door's run after so many minutes without a key (default 10; a\n"
    "               decimal number such as 0.5; 0 for no limit).\n"
    "  --board-port PORT\n"
    "               the door connects to the board's socket for the caller on this port of\n"
    "               the loopback (127.0.0.1 or ::1), in place of the drop file's connection.\n"
    "  --caller-charset cp437|utf-8\n"
    "               the caller's character set, in place of asking the caller's terminal.\n"
    "  --help       show this text.\n"
    "  --version    show the program's version.\n";

}  // namespace

std::string usageLine() {
    return "usage: " + std::string(kProgramName) +
           " [--plain | --keys] | [--window] [--font FILE] | --door FILE [--spool DIR]"
           " [--idle MINUTES] [--board-port PORT] [--caller-charset cp437|utf-8]"
           " [--plain | --keys] | --help | --version\n";
}

std::string helpText() {
    return usageLine() + "\n" + std::string(kAbout);
}

std::string versionLine() {
    return std::string(kProgramName) + " " OBC_VERSION "\n";
}

}  // namespace obc
