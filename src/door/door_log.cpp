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

// A number in decimal, with zeros in front to at least `width` digits.
std::string padded(long long value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (value >= 0 && digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

// "YYYY-MM-DD HH:MM:SS" in the local time zone.
std::string localTime(std::time_t when) {
#if defined(_WIN32)
    // Windows's C runtime keeps localtime's result per thread.
    const std::tm* local = std::localtime(&when);
    if (local == nullptr) {
        return "(time unknown)";
    }
    const CivilTime parts{local->tm_year + 1900LL, local->tm_mon + 1, local->tm_mday,
                          local->tm_hour,          local->tm_min,     local->tm_sec};
#else
    // The zone is read by our own code: the C library's would bring its TZ parser and file
    // reader, a tenth of the program, for this one line.
    const auto local = localTimeIn(localTimeZone(), when);
    if (!local) {
        return "(time unknown)";
    }
    const CivilTime& parts = *local;
#endif
    return padded(parts.year, 4) + "-" + padded(parts.month, 2) + "-" + padded(parts.day, 2) + " " +
           padded(parts.hour, 2) + ":" + padded(parts.minute, 2) + ":" + padded(parts.second, 2);
}

}  // namespace

// The caller and the outcome (paths, reasons) are shown with their control characters escaped, so
// that the sysop's terminal that shows the log never acts on them.
std::string doorLogLine(std::time_t when, const DoorRunLog& run) {
    return localTime(when) + " node " + std::to_string(run.node) + " caller " +
           shownText(run.caller) + " kind " + std::string(kindName(run.kind)) + " " +
           shownText(run.outcome) + "\n";
}

}  // namespace obc
