#include "process/local_zone.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "process/local_text.hpp"
#include "process/tzif_fixture.hpp"
#include "support/saved_variable.hpp"
#include "support/scratch_dir.hpp"

namespace obc {
namespace {

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A zone three and a half hours east, all year.
std::string eastZone() {
    test::Fixture f;
    f.kinds = {{12600}};
    f.footer = "\n<+0330>-3:30\n";
    return test::fileOf(f);
}

// TZ names a file of the zones' folder (TZDIR), a file by its path or a rule; anything else,
// and a name that climbs out of the folder, is universal time. No file that is not a regular
// one is read or waited on.
TEST(LocalZone, TheZoneIsChosenAsTheCLibraryChoosesIt) {
    const test::SavedVariable tz("TZ"), tzdir("TZDIR");
    const test::ScratchDir scratch;
    const std::filesystem::path& root = scratch.path();
    write(root / "zones/Test/Zone", eastZone());
    write(root / "outside/Zone", eastZone());
    write(root / "zones/Cut", eastZone().substr(0, 60));
    write(root / "zones/Huge", eastZone() + std::string(300 * 1024, '\n'));
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    ::setenv("TZDIR", (root / "zones").c_str(), 1);
    const struct {
        std::string tz;
        const char* local;  // at 2024-07-03 09:46:40 UTC
    } cases[] = {
        {"", "2024-07-03 09:46:40"},
        {":", "2024-07-03 09:46:40"},
        {"Test/Zone", "2024-07-03 13:16:40"},
        {":Test/Zone", "2024-07-03 13:16:40"},
        {(root / "zones/Test/Zone").string(), "2024-07-03 13:16:40"},
        {"Test/../Test/Zone", "2024-07-03 09:46:40"},
        {"../outside/Zone", "2024-07-03 09:46:40"},
        {(root / "fifo").string(), "2024-07-03 09:46:40"},
        {"Test", "2024-07-03 09:46:40"},  // a folder
        {"Cut", "2024-07-03 09:46:40"},
        {"Huge", "2024-07-03 09:46:40"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-07-03 05:46:40"},
        {"garbage", "2024-07-03 09:46:40"},
    };
    for (const auto& c : cases) {
        ::setenv("TZ", c.tz.c_str(), 1);
        EXPECT_EQ(shownLocal(localTimeIn(localTimeZone(), 1720000000)), c.local) << c.tz;
    }
}

}  // namespace
}  // namespace obc
