#include "door/door_log.hpp"

#include <ctime>
#include <string>

#include "process/shown_text.hpp"

namespace obc {
namespace {

std::string_view kindName(const std::optional<AppKind>& kind) {
    return kind ? namesOf(*kind).logName : "-";
}

// A number in decimal, with zeros in front to at least `width` digits.
std::string padded(long value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (value >= 0 && digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

// "YYYY-MM-DD HH:MM:SS" in the local time zone.
std::string localTime(std::time_t when) {
    std::tm parts{};
#if defined(_WIN32)
    // Windows's C runtime keeps localtime's result per thread.
    const std::tm* local = std::localtime(&when);
    if (local == nullptr) {
        return "(time unknown)";
    }
    parts = *local;
#else
    if (::localtime_r(&when, &parts) == nullptr) {
        return "(time unknown)";
    }
#endif
    return padded(parts.tm_year + 1900L, 4) + "-" + padded(parts.tm_mon + 1L, 2) + "-" +
           padded(parts.tm_mday, 2) + " " + padded(parts.tm_hour, 2) + ":" +
           padded(parts.tm_min, 2) + ":" + padded(parts.tm_sec, 2);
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
