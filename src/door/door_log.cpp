#include "door/door_log.hpp"

#include <array>

#include "process/shown_text.hpp"

namespace obc {
namespace {

std::string_view kindName(const std::optional<AppKind>& kind) {
    return kind ? namesOf(*kind).logName : "-";
}

std::string localTime(std::time_t when) {
    std::tm parts{};
    std::array<char, 32> text{};
    if (::localtime_r(&when, &parts) == nullptr ||
        std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &parts) == 0) {
        return "(time unknown)";
    }
    return text.data();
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
