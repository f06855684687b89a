#include "door/spool.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "door/door_log.hpp"
#include "support/read_file.hpp"
#include "support/scratch_dir.hpp"

namespace obc {
namespace {

namespace fs = std::filesystem;

TEST(Spool, MakesTheSpoolAndTheCallersFolderAndAppendsToTheLog) {
    const test::ScratchDir scratch;
    const std::string path = (scratch.path() / "applications").string();
    const Spool spool(path);
    EXPECT_EQ(spool.callerFolder("Sir_Jd").path(), path + "/Sir_Jd");
    EXPECT_EQ(spool.callerFolder("Sir_Jd").path(), path + "/Sir_Jd");  // found again
    EXPECT_TRUE(fs::is_directory(path + "/Sir_Jd"));
    ASSERT_TRUE(spool.log("first\n"));
    ASSERT_TRUE(spool.log("second\n"));
    EXPECT_EQ(test::readFile(path + "/door.log"), "first\nsecond\n");
}

TEST(Spool, RefusesPlantedLinks) {
    const test::ScratchDir scratch;
    const fs::path elsewhere = scratch.path() / "elsewhere";
    fs::create_directory(elsewhere);
    const Spool spool(scratch.path().string());
    fs::create_directory_symlink(elsewhere, scratch.path() / "Sir_Jd");
    EXPECT_THROW(spool.callerFolder("Sir_Jd"), std::system_error);
    fs::create_symlink(elsewhere / "log", scratch.path() / "door.log");
    EXPECT_FALSE(spool.log("line\n"));
    EXPECT_FALSE(fs::exists(elsewhere / "log"));
}

TEST(DoorLog, OneLineSaysNodeCallerKindAndOutcome) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::time_t when = 1'798'112'408;  // 2026-12-24 11:40:08 UTC
    EXPECT_EQ(doorLogLine(when, {3, "Sir_Jd", AppKind::coder, "file Sir_Jd/JD.APP"}),
              "2026-12-24 11:40:08 node 3 caller Sir_Jd kind Coder file Sir_Jd/JD.APP\n");
    EXPECT_EQ(doorLogLine(when, {1, "x", std::nullopt, "ended: hung up"}),
              "2026-12-24 11:40:08 node 1 caller x kind - ended: hung up\n");
    EXPECT_EQ(doorLogLine(when, {0, "-", std::nullopt, "refused: the drop file /x\x1b[2J\n.SYS"}),
              "2026-12-24 11:40:08 node 0 caller - kind - refused: the drop file "
              "/x\\x1b[2J\\x0a.SYS\n");
    // Months, days and times of one digit are written with their zero.
    EXPECT_EQ(doorLogLine(1'799'039'167, {2, "y", AppKind::distro, "ended"}),
              "2027-01-04 05:06:07 node 2 caller y kind Distro ended\n");
}

}  // namespace
}  // namespace obc
