#include "process/local_zone.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "process/regular_file.hpp"
#include "process/tzif_file.hpp"

namespace obc {
namespace {

// Far more than the largest zone file of the database (a few kilobytes).
constexpr std::size_t kLargestZoneFile = 256 * 1024;

std::optional<TimeZone> zoneFile(const std::string& path) {
    const auto bytes = readRegularFile(path, kLargestZoneFile);
    return bytes ? parseTzif(*bytes) : std::nullopt;
}

bool climbsOut(std::string_view name) {
    for (std::size_t at = 0; at != std::string_view::npos;) {
        const std::size_t slash = name.find('/', at);
        if (name.substr(at, slash == std::string_view::npos ? slash : slash - at) == "..") {
            return true;
        }
        at = slash == std::string_view::npos ? slash : slash + 1;
    }
    return false;
}

// The path a zone's name stands for, or nothing when it may not be opened.
std::optional<std::string> zonePath(std::string_view name) {
    if (name.front() == '/') {
        return std::string(name);
    }
    if (climbsOut(name)) {
        return std::nullopt;
    }
    const char* folder = std::getenv("TZDIR");
    const std::string base = folder != nullptr && *folder != '\0' ? folder : "/usr/share/zoneinfo";
    return base + "/" + std::string(name);
}

}  // namespace

TimeZone localTimeZone() {
    const char* tz = std::getenv("TZ");
    if (tz == nullptr) {
        return zoneFile("/etc/localtime").value_or(TimeZone{});
    }
    std::string_view name = tz;
    if (name.starts_with(':')) {
        name.remove_prefix(1);
    }
    if (name.empty()) {
        return {};
    }
    if (const auto path = zonePath(name)) {
        if (auto zone = zoneFile(*path)) {
            return std::move(*zone);
        }
    }
    const auto rule = parseTzRule(name);
    return rule ? TimeZone{{}, {}, {}, rule} : TimeZone{};
}

}  // namespace obc
