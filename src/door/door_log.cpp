#include "door/door_log.hpp"

#include <ctime>
#include <string>

#include "process/civil_time.hpp"
#include "process/shown_text.hpp"
#if !defined(_WIN32)
#include "process/local_zone.hpp"
#endif

namespace obc {
namespace {

std::string_view kindName(const std::optional<AppKind>& kind) {
    return kind ? namesOf(*kind).logName : "-";
}

// A number in decimal appended, with zeros in front to at least `width` digits.
void appendPadded(std::string& text, long long value, std::size_t width) {
    const std::string digits = std::to_string(value);
    if (value >= 0 && digits.size() < width) {
        text.append(width - digits.size(), '0');
    }
    text += digits;
}

// "YYYY-MM-DD HH:MM:SS" in the local time zone, appended.
void appendLocalTime(std::string& line, std::time_t when) {
#if defined(_WIN32)
    // Windows's C runtime keeps localtime's result per thread.
    const std::tm* local = std::localtime(&when);
    if (local == nullptr) {
        line += "(time unknown)";
        return;
    }
    const CivilTime parts{local->tm_year + 1900LL, local->tm_mon + 1, local->tm_mday,
                          local->tm_hour,          local->tm_min,     local->tm_sec};
#else
    // The zone is read by our own code: the C library's would bring its TZ parser and file
    // reader, a tenth of the program, for this one line.
    const auto local = localTimeIn(localTimeZone(), when);
    if (!local) {
        line += "(time unknown)";
        return;
    }
    const CivilTime& parts = *local;
#endif
    // Appended piece by piece: the line is made once, not as a chain of temporary strings.
    const long long fields[] = {parts.year, parts.month,  parts.day,
                                parts.hour, parts.minute, parts.second};
    const std::string_view separators = "-- ::";
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        appendPadded(line, fields[i], i == 0 ? 4 : 2);
        if (i < separators.size()) {
            line += separators[i];
        }
    }
}

}  // namespace

// The caller and the outcome (paths, reasons) are shown with their control characters escaped, so
// that the sysop's terminal that shows the log never acts on them.
std::string doorLogLine(std::time_t when, const DoorRunLog& run) {
    std::string line;
    appendLocalTime(line, when);
    line += " node ";
    line += std::to_string(run.node);
    line += " caller ";
    line += shownText(run.caller);
    line += " kind ";
    line += kindName(run.kind);
    line += ' ';
    line += shownText(run.outcome);
    line += '\n';
    return line;
}

}  // namespace obc
