// A door's caller, or someone on the board's machine, doing what a door must withstand: folders
// swapped for links while the form is filled.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "board/door_steps.hpp"
#include "support/fake_board.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

struct SwapCase {
    const char* name;
    friend void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }
    // Within the board's folder: renamed to MOVED beside it, and a link to ELSEWHERE put there.
    fs::path swapped;
    fs::path file;  // where the file must land, within the board's folder
    fs::path log;   // the door.log that must get the line
};

class SwappedMidRun : public ::testing::TestWithParam<SwapCase> {};

// The spool and the caller's folder are held open from the start: a swap while the form is
// filled (done here, by another process than the door) changes nothing of where the file and
// the log line go, and nothing lands where the link leads.
TEST_P(SwappedMidRun, FileAndLogStayWhereTheRunBegan) {
    const SwapCase& c = GetParam();
    FakeBoard board;
    ASSERT_TRUE(reachesCoderForm(board));
    board.typeLine("John Doe");
    const fs::path folder = board.folder();
    fs::create_directory(folder / "ELSEWHERE");
    fs::rename(folder / c.swapped, folder / c.swapped.parent_path() / "MOVED");
    fs::create_directory_symlink(folder / "ELSEWHERE", folder / c.swapped);
    for (std::string_view answer :
         {"Sir Jd", "jd", "C", "asm", "", "", "2 days", "555-0100", "i code", "fast"}) {
        board.typeLine(answer);
    }
    ASSERT_TRUE(board.waitForText(7, 18, "JD.APP")) << dump(board);
    board.caller().send(" ");
    const auto status = board.waitForEnd();

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_TRUE(readFile(folder / c.file).starts_with("aPPLYiNG FoR CoDeR\r\n"));
    EXPECT_TRUE(fs::is_empty(folder / "ELSEWHERE"));
    const std::string log = readFile(folder / c.log);
    EXPECT_TRUE(log.ends_with(" node 4 caller Sir_Jd kind Coder file Sir_Jd/JD.APP\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwappedMidRun,
    ::testing::Values(SwapCase{"CallersFolder", "applications/Sir_Jd", "applications/MOVED/JD.APP",
                               "applications/door.log"},
                      SwapCase{"Spool", "applications", "MOVED/Sir_Jd/JD.APP", "MOVED/door.log"}));

}  // namespace
}  // namespace obc::test
