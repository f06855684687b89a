// Our local time against the C library's, over every zone of the system's database: the C
// library is the independent oracle here, the test process's own localtime_r.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process/local_text.hpp"
#include "process/local_zone.hpp"
#include "support/saved_variable.hpp"

namespace obc {
namespace {

constexpr std::int64_t kFrom = -2208988800;  // 1900-01-01 00:00:00 UTC
constexpr std::int64_t kTo = 4133980799;     // 2100-12-31 23:59:59 UTC
constexpr std::int64_t kStep = 13 * 86400 + 3607;

constexpr const char* kDatabase = "/usr/share/zoneinfo";

// The names of the database's zone files. right/ holds the zones again with leap seconds, which
// we do not count (nor does the system's clock); posix/ holds them again as they are.
std::vector<std::string> zoneNames() {
    std::vector<std::string> names;
    for (auto it = std::filesystem::recursive_directory_iterator(kDatabase);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string name = std::filesystem::relative(it->path(), kDatabase).string();
        if (it->is_directory() && (name == "right" || name == "posix")) {
            it.disable_recursion_pending();
            continue;
        }
        char magic[4] = {};
        if (it->is_regular_file() && std::ifstream(it->path(), std::ios::binary).read(magic, 4) &&
            std::string(magic, 4) == "TZif") {
            names.push_back(name);
        }
    }
    return names;
}

// The instants of the years 1900 to 2100 compared in one zone: a spread over them, and the two
// seconds at each change of the C library's offset found between them.
class ZoneComparison {
public:
    explicit ZoneComparison(const std::string& name) : name_(name), zone_(localTimeZone()) {}

    void run() {
        std::int64_t previous = kFrom;
        compare(previous);
        for (std::int64_t t = kFrom + kStep; t <= kTo; t += kStep) {
            if (offset(t) != offset(previous)) {
                std::int64_t before = previous, after = t;
                while (after - before > 1) {
                    const std::int64_t middle = before + (after - before) / 2;
                    (offset(middle) == offset(before) ? before : after) = middle;
                }
                compare(before);
                compare(after);
            }
            compare(t);
            previous = t;
        }
    }

    long compared = 0;
    std::vector<std::string> mismatches;

private:
    static long offset(std::int64_t t) {
        const std::time_t when = t;
        std::tm parts{};
        return ::localtime_r(&when, &parts) ? parts.tm_gmtoff : -1;
    }
    static std::string theirs(std::int64_t t) {
        const std::time_t when = t;
        std::tm parts{};
        if (!::localtime_r(&when, &parts)) {
            return "none";
        }
        return shownLocal(CivilTime{parts.tm_year + 1900LL, parts.tm_mon + 1, parts.tm_mday,
                                    parts.tm_hour, parts.tm_min, parts.tm_sec});
    }
    void compare(std::int64_t t) {
        ++compared;
        const std::string ours = shownLocal(localTimeIn(zone_, t));
        const std::string expected = theirs(t);
        if (ours != expected) {
            mismatches.push_back(name_ + " at " + std::to_string(t) + ": " + ours +
                                 ", the C library " + expected);
        }
    }

    std::string name_;
    TimeZone zone_;
};

TEST(ZoneDatabase, EveryZoneAgreesWithTheCLibrary) {
    if (!std::filesystem::is_directory(kDatabase)) {
        GTEST_SKIP() << kDatabase << " is not there";
    }
    const test::SavedVariable saved("TZ");
    std::vector<std::string> names = zoneNames();
    names.insert(names.begin(), "");  // TZ unset: /etc/localtime
    long zones = 0, instants = 0;
    std::vector<std::string> mismatches;
    for (const std::string& name : names) {
        name.empty() ? ::unsetenv("TZ") : ::setenv("TZ", name.c_str(), 1);
        ::tzset();
        ZoneComparison comparison(name.empty() ? "/etc/localtime" : name);
        comparison.run();
        ++zones;
        instants += comparison.compared;
        mismatches.insert(mismatches.end(), comparison.mismatches.begin(),
                          comparison.mismatches.end());
    }
    std::cout << zones << " zones, " << instants << " instants compared, " << mismatches.size()
              << " differ\n";
    for (std::size_t i = 0; i < mismatches.size() && i < 20; ++i) {
        ADD_FAILURE() << mismatches[i];
    }
    EXPECT_TRUE(mismatches.empty());
}

}  // namespace
}  // namespace obc
