#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/e2e_checks.hpp"

namespace obc::test {
namespace {

// The terminal program never loads the window's libraries: the window is a program of its own,
// so a run on the terminal keeps its start-up time and memory.
TEST(GraphicsFree, TheTerminalProgramLoadsNoWindowLibrary) {
    PtySession session;
    ASSERT_TRUE(waitsToShowSelector(session));
    std::ifstream maps("/proc/" + std::to_string(session.pid()) + "/maps");
    ASSERT_TRUE(maps) << "cannot read the program's memory map";
    std::string line;
    int lines = 0;
    for (; std::getline(maps, line); ++lines) {
        for (const char* library : {"libSDL2", "libX11", "libxcb", "libwayland", "libGL",
                                    "libasound", "libpulse", "libz.so"}) {
            EXPECT_EQ(line.find(library), std::string::npos) << line;
        }
    }
    EXPECT_GT(lines, 0);
    session.press(keys::kEsc);
    EXPECT_TRUE(session.waitForEnd());
}

}  // namespace
}  // namespace obc::test
