#include "run/door_terms.hpp"

#include <chrono>

namespace obc {
namespace {

std::string savedOutcome(const RunProgress& progress, const std::string& spool) {
    return "file " + progress.saved->path.substr(spool.size() + 1);
}

}  // namespace

// The minutes to six places at most, without the zeros after them: in integers, since printing
// a double would bring the C runtime's float formatting into the small programs.
std::string idleNotice(double minutes) {
    const auto millionths = static_cast<long long>(minutes * 1'000'000 + 0.5);
    std::string shown = std::to_string(millionths / 1'000'000);
    std::string places = std::to_string(millionths % 1'000'000);
    places.insert(0, 6 - places.size(), '0');
    places.erase(places.find_last_not_of('0') + 1);
    if (!places.empty()) {
        shown += "." + places;
    }
    return "No key for " + shown + " minutes: back to the board.";
}

LimitedDevice::Limits doorLimits(const DropFile& file, double idleMinutes) {
    LimitedDevice::Limits limits{std::chrono::seconds(file.secondsLeft), std::nullopt};
    if (idleMinutes > 0) {
        limits.idle = std::chrono::duration_cast<Time>(
            std::chrono::duration<double, std::ratio<60>>(idleMinutes));
    }
    return limits;
}

StandardStreams doorStreams() {
    StandardStreams streams;
    streams.inputIsTerminal = true;
    streams.outputIsTerminal = true;
    return streams;
}

std::string runOutcome(const RunProgress& progress, const std::string& spool, int status) {
    if (progress.saved) {
        return savedOutcome(progress, spool);
    }
    return status == 0 ? "ended: without a file" : "ended: the file failed";
}

std::string limitOutcome(const RunProgress& progress, const std::string& spool,
                         std::string_view limit) {
    return progress.saved ? savedOutcome(progress, spool) + ", then " + std::string(limit)
                          : "ended: " + std::string(limit);
}

}  // namespace obc
