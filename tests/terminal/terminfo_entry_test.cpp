#include "console/terminal/profile/terminfo_entry.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/read_file.hpp"
#include "support/scratch_dir.hpp"

namespace obc::test {
namespace {

namespace fs = std::filesystem;

// Entries compiled by the system's tic: colors above 32767 take its 32-bit number format.
constexpr const char* kSource =
    "obc-wide|entry with wide numbers,\n"
    "\tbce, colors#0x1000000, cup=\\E[%i%p1%d;%p2%dH,\n"
    "\tacsc=``aaffjjqqxx, smacs=\\E(0$<2>,\n"
    "obc-plain|entry with 16-bit numbers,\n"
    "\tcolors#8, cup=\\E[%i%p1%d;%p2%dH,\n"
    "obc-bare|entry without cursor addressing,\n"
    "\tam,\n";

// The search's environment, set for one test and put back after it.
class TerminfoEntryTest : public testing::Test {
protected:
    void SetUp() override {
        if (::access("/usr/bin/tic", X_OK) != 0) {
            GTEST_SKIP() << "tic is needed (package ncurses-bin)";
        }
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.emplace_back(
                name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", home_.path().c_str(), 1);
        std::ofstream(scratch_.path() / "entries.src") << kSource;
        const std::string command = "tic -o " + (scratch_.path() / "db").string() + " " +
                                    (scratch_.path() / "entries.src").string() + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        }
    }

    fs::path database() const { return scratch_.path() / "db"; }

    static constexpr const char* kVariables[] = {"TERMINFO", "TERMINFO_DIRS", "HOME"};
    ScratchDir scratch_;
    ScratchDir home_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(TerminfoEntryTest, ReadsTheCapabilitiesOfBothNumberFormats) {
    ::setenv("TERMINFO", database().c_str(), 1);
    struct Case {
        const char* name;
        bool placesCursor;
        int colours;
        bool backgroundErase;
        std::optional<std::string> acsc, smacs;
    };
    const Case cases[] = {
        {"obc-wide", true, 16777216, true, "``aaffjjqqxx", "\x1b(0$<2>"},
        {"obc-plain", true, 8, false, std::nullopt, std::nullopt},
        {"obc-bare", false, 0, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = readTerminfoEntry(c.name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->placesCursor, c.placesCursor);
        EXPECT_EQ(entry->colours, c.colours);
        EXPECT_EQ(entry->backgroundErase, c.backgroundErase);
        EXPECT_EQ(entry->acsc, c.acsc);
        EXPECT_EQ(entry->smacs, c.smacs);
    }
    EXPECT_FALSE(readTerminfoEntry("obc-none"));
}

// TERMINFO_DIRS is searched, in folders named by the first letter or by its hex code, and an
// empty entry of it stands for the system's folders.
TEST_F(TerminfoEntryTest, SearchesTheFoldersOfTheEnvironmentAndTheSystem) {
    const fs::path hexFolder = scratch_.path() / "hex";
    fs::create_directories(hexFolder / "6f");
    fs::rename(database() / "o" / "obc-plain", hexFolder / "6f" / "obc-plain");
    ::setenv("TERMINFO_DIRS", (database().string() + ":" + hexFolder.string()).c_str(), 1);
    EXPECT_TRUE(readTerminfoEntry("obc-wide"));
    ASSERT_TRUE(readTerminfoEntry("obc-plain"));
    EXPECT_EQ(readTerminfoEntry("obc-plain")->colours, 8);
    EXPECT_FALSE(readTerminfoEntry("xterm")) << "the system's folders are not searched";
    ::setenv("TERMINFO_DIRS", (database().string() + ":").c_str(), 1);
    ASSERT_TRUE(readTerminfoEntry("xterm"));  // Debian's ncurses-base
    EXPECT_EQ(readTerminfoEntry("xterm")->colours, 8);
    fs::create_directories(home_.path() / ".terminfo");
    fs::rename(database() / "o", home_.path() / ".terminfo" / "o");
    ::unsetenv("TERMINFO_DIRS");
    EXPECT_TRUE(readTerminfoEntry("obc-wide")) << "~/.terminfo";
}

// A name that could leave the folder is not looked for; a file that is no whole entry is none.
TEST_F(TerminfoEntryTest, RefusesNamesOutsideTheFoldersAndBrokenEntries) {
    ::setenv("TERMINFO", database().c_str(), 1);
    for (const char* name : {"", ".", "..", "../o/obc-wide", "o/obc-wide"}) {
        EXPECT_FALSE(readTerminfoEntry(name)) << name;
    }
    const std::string whole = readFile(database() / "o" / "obc-wide");
    for (const std::string& broken :
         {std::string("not an entry"), whole.substr(0, 20), whole.substr(0, whole.size() - 3)}) {
        EXPECT_FALSE(parseTerminfoEntry(broken)) << broken.size();
    }
    EXPECT_TRUE(parseTerminfoEntry(whole));
}

// What is no regular file in a folder of the search (a FIFO that nobody writes, a link to the
// terminal) is passed over at once, and the search goes on to the next folder. Searched in a
// child that a hang would leave killed by its alarm.
TEST_F(TerminfoEntryTest, PassesOverWhatIsNoRegularFile) {
    const fs::path hostile = scratch_.path() / "hostile";
    fs::create_directories(hostile / "o");
    ASSERT_EQ(::mkfifo((hostile / "o" / "obc-plain").c_str(), 0600), 0);
    fs::create_symlink("/dev/tty", hostile / "o" / "obc-wide");
    ::setenv("TERMINFO", hostile.c_str(), 1);
    ::setenv("TERMINFO_DIRS", (hostile.string() + ":" + database().string()).c_str(), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(2);
        const auto plain = readTerminfoEntry("obc-plain");
        const auto wide = readTerminfoEntry("obc-wide");
        ::_exit(plain && plain->colours == 8 && wide && wide->colours == 16777216 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace obc::test
