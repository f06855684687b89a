#include "door/drop_file.hpp"

#include <charconv>
#include <vector>

namespace obc {
namespace {

constexpr std::size_t kDoor32Lines = 11;
constexpr std::size_t kOldDoorSysLines = 31;
constexpr std::size_t kDoorSysAliasLine = 36;
constexpr std::size_t kDorinfoLines = 12;  // a thirteenth, the FOSSIL flag, is not needed
constexpr long kLargestNumber = 999'999'999;
constexpr long kSecondsPerMinute = 60;

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The lines of the file, each without its line end and surrounding blanks.
std::vector<std::string_view> linesOf(std::string_view bytes) {
    if (const std::size_t end = bytes.find('\x1a'); end != std::string_view::npos) {
        bytes = bytes.substr(0, end);
    }
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        lines.push_back(trimmed(bytes.substr(0, end)));
        bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
    }
    return lines;
}

// A whole non-negative decimal number of at most nine digits.
std::optional<long> numberOf(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0 ||
        value > kLargestNumber) {
        return std::nullopt;
    }
    return value;
}

// "COM1:" or "COM1" (boards write both): the port's number.
std::optional<long> comPort(std::string_view text) {
    if (!text.starts_with("COM")) {
        return std::nullopt;
    }
    text.remove_prefix(3);
    if (text.ends_with(':')) {
        text.remove_suffix(1);
    }
    return numberOf(text);
}

// A DORINFOn.DEF's port: "COM1", or "COM0" or a bare "0" for the board's own console.
std::optional<long> dorinfoPort(std::string_view text) {
    return text == "0" ? std::optional<long>(0) : comPort(text);
}

// A DOOR32.SYS handle: a number; nothing, or a negative one, where the board has none to give
// (it runs the door on its own terminal), as -1.
std::optional<int> handleOf(std::string_view text) {
    if (text.empty()) {
        return -1;
    }
    const bool negative = text.starts_with('-');
    const auto magnitude = numberOf(negative ? text.substr(1) : text);
    if (!magnitude) {
        return std::nullopt;
    }
    return negative ? -1 : static_cast<int>(*magnitude);
}

// DOOR32.SYS line 10: 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP. Anything else is taken as ANSI, which
// every richer emulation's terminal speaks.
CallerEmulation door32Emulation(std::string_view text) {
    const auto number = numberOf(text);
    switch (number.value_or(1)) {
        case 0:
            return CallerEmulation::ascii;
        case 2:
            return CallerEmulation::avatar;
        case 3:
            return CallerEmulation::rip;
        default:
            return CallerEmulation::ansi;
    }
}

// Line `number` counted from 1.
std::string_view line(const std::vector<std::string_view>& lines, std::size_t number) {
    return lines[number - 1];
}

std::string lineCountError(std::string_view kind, std::size_t found, std::string_view expected) {
    return std::string(kind) + " of " + std::to_string(found) + " lines (" + std::string(expected) +
           " expected)";
}

std::variant<DropFile, DropFileError> withCaller(DropFile file) {
    if (file.realName.empty() && file.alias.empty()) {
        return DropFileError{std::string(dropKindName(file.kind)) + " names no caller"};
    }
    return file;
}

DropFileError badLine(DropKind kind, std::size_t number, std::string_view what) {
    return {std::string(dropKindName(kind)) + " line " + std::to_string(number) + ": " +
            std::string(what)};
}

std::variant<DropFile, DropFileError> door32(const std::vector<std::string_view>& lines) {
    constexpr DropKind kKind = DropKind::door32;
    if (lines.size() < kDoor32Lines) {
        return DropFileError{lineCountError("DOOR32.SYS", lines.size(), "11")};
    }
    const auto comm = numberOf(line(lines, 1));
    if (!comm || *comm > 2) {
        return badLine(kKind, 1, "comm type 0, 1 or 2 expected");
    }
    const auto handle = handleOf(line(lines, 2));
    if (!handle) {
        return badLine(kKind, 2, "a comm or socket handle expected");
    }
    const auto minutes = numberOf(line(lines, 9));
    if (!minutes) {
        return badLine(kKind, 9, "the minutes left expected");
    }
    // WWIV writes the seconds left where the minutes belong.
    const long seconds =
        line(lines, 4).starts_with("WWIV ") ? *minutes : *minutes * kSecondsPerMinute;
    const auto node = numberOf(line(lines, 11));
    if (!node) {
        return badLine(kKind, 11, "the node number expected");
    }
    DropFile file{kKind,
                  static_cast<CommType>(*comm),
                  *handle,
                  std::string(line(lines, 6)),
                  std::string(line(lines, 7)),
                  seconds,
                  static_cast<int>(*node),
                  door32Emulation(line(lines, 10))};
    return withCaller(std::move(file));
}

std::variant<DropFile, DropFileError> doorSys(const std::vector<std::string_view>& lines) {
    constexpr DropKind kKind = DropKind::doorSys;
    if (lines.size() < kOldDoorSysLines) {
        return DropFileError{lineCountError("DOOR.SYS", lines.size(), "52 or 31")};
    }
    const long port = *comPort(line(lines, 1));
    const auto node = numberOf(line(lines, 4));
    if (!node) {
        return badLine(kKind, 4, "the node number expected");
    }
    // The seconds left are the finer of the two; the minutes stand in where they are missing.
    auto seconds = numberOf(line(lines, 18));
    if (!seconds) {
        const auto minutes = numberOf(line(lines, 19));
        if (!minutes) {
            return badLine(kKind, 18, "the seconds or minutes left expected");
        }
        seconds = *minutes * kSecondsPerMinute;
    }
    // Line 20: "GR" for graphics; "NG" without, and "7E" for a 7-bit caller.
    const std::string_view graphics = line(lines, 20);
    const bool plain = graphics == "NG" || graphics == "7E";
    DropFile file{kKind,
                  port == 0 ? CommType::local : CommType::serial,
                  -1,
                  std::string(line(lines, 10)),
                  lines.size() >= kDoorSysAliasLine ? std::string(line(lines, kDoorSysAliasLine))
                                                    : std::string(),
                  *seconds,
                  static_cast<int>(*node),
                  plain ? CallerEmulation::ascii : CallerEmulation::ansi};
    return withCaller(std::move(file));
}

std::variant<DropFile, DropFileError> dorinfo(const std::vector<std::string_view>& lines) {
    constexpr DropKind kKind = DropKind::dorinfo;
    if (lines.size() < kDorinfoLines) {
        return DropFileError{lineCountError("DORINFO.DEF", lines.size(), "13")};
    }
    const long port = *dorinfoPort(line(lines, 4));
    const auto minutes = numberOf(line(lines, 12));
    if (!minutes) {
        return badLine(kKind, 12, "the minutes left expected");
    }
    std::string name(line(lines, 7));
    if (const std::string_view last = line(lines, 8); !last.empty()) {
        name += name.empty() ? "" : " ";
        name += last;
    }
    // Line 10 is 0 for a plain caller; ANSI is 1 on most boards, 2 on some.
    const bool plain = line(lines, 10) == "0";
    DropFile file{kKind, port == 0 ? CommType::local : CommType::serial,
                  -1,    std::move(name),
                  {},    *minutes * kSecondsPerMinute,
                  0,     plain ? CallerEmulation::ascii : CallerEmulation::ansi};
    return withCaller(std::move(file));
}

// A DOOR32.SYS opens with its comm type, the handle (negative or blank where there is none) and
// the baud rate.
bool opensAsDoor32(const std::vector<std::string_view>& lines) {
    return lines.size() >= 3 && numberOf(line(lines, 1)) && handleOf(line(lines, 2)) &&
           numberOf(line(lines, 3));
}

}  // namespace

std::variant<DropFile, DropFileError> parseDropFile(std::string_view bytes) {
    const std::vector<std::string_view> lines = linesOf(bytes);
    if (!lines.empty() && comPort(line(lines, 1))) {
        return doorSys(lines);
    }
    if (opensAsDoor32(lines)) {
        return door32(lines);
    }
    // A DORINFOn.DEF opens with the board's and the sysop's names, then the port.
    if (lines.size() >= 4 && dorinfoPort(line(lines, 4))) {
        return dorinfo(lines);
    }
    return DropFileError{"not a drop file (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF expected)"};
}

std::string_view dropKindName(DropKind kind) {
    switch (kind) {
        case DropKind::door32:
            return "DOOR32.SYS";
        case DropKind::doorSys:
            return "DOOR.SYS";
        case DropKind::dorinfo:
            return "DORINFO.DEF";
    }
    return "";
}

}  // namespace obc
