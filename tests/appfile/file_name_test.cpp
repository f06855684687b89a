#include "appfile/file_name.hpp"

#include <filesystem>
#include <string>

#include "appfile/error_messages.hpp"
#include "appfile_fixture.hpp"

namespace obc::test {
namespace {

constexpr std::string_view kPasses = "";

TEST(AppFilePath, NamesAndTheirChecks) {
    struct Case {
        std::string initials;  // as cut
        std::string path;      // when it passes
        std::string_view failure = kPasses;
    };
    const Case cases[] = {
        {"JD", "JD.APP"},
        {"X", "X.APP"},
        {"jd", "JD.APP"},  // letters upper-cased for the file system
        {"A B", "A B.APP"},
        {"\x81\xE1", "\xC3\xBC\xC3\x9F.APP"},  // code page 437 to UTF-8
        {"SUB\\X", "SUB/X.APP"},
        {"SUB/X", "SUB/X.APP"},
        {"\\X", "/X.APP"},
        {"/TMP\\X", "/TMP/X.APP"},
        {"..\\X", "../X.APP"},
        {"A.B\\X", "A.B/X.APP"},  // dots and wildcards of a directory part are the system's
        {"A*\\X", "A*/X.APP"},
        // The drive: there are none.
        {"Q:X", "", "Device unavailable"},
        {"C:\\X", "", "Device unavailable"},
        {"::", "", "Device unavailable"},
        // Forbidden anywhere.
        {"A\"B", "", "Bad file name"},
        {"A+", "", "Bad file name"},
        {"A,B", "", "Bad file name"},
        {";", "", "Bad file name"},
        {"<", "", "Bad file name"},
        {"A=", "", "Bad file name"},
        {">", "", "Bad file name"},
        {"[A]", "", "Bad file name"},
        {"A|B", "", "Bad file name"},
        {"AB:", "", "Bad file name"},
        {std::string("A\0B", 3), "", "Bad file name"},
        {"A\x1F", "", "Bad file name"},
        {"A|\\X", "", "Bad file name"},
        // The last part: no wildcard, no dot, not empty.
        {".AB", "", "Bad file name"},
        {"A.B", "", "Bad file name"},
        {"AB.", "", "Bad file name"},
        {"A*", "", "Bad file name"},
        {"?", "", "Bad file name"},
        {"SUB\\A.B", "", "Bad file name"},
        {"SUB\\", "", "Bad file name"},
        {"\\", "", "Bad file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initials);
        const FilePath named = appFilePath(c.initials);
        if (c.failure.empty()) {
            EXPECT_FALSE(named.failure.has_value());
            EXPECT_EQ(named.path, c.path);
        } else {
            ASSERT_TRUE(named.failure.has_value());
            EXPECT_EQ(named.failure->message, c.failure);
        }
    }
}

// A board's caller: the file always lands in the caller's folder, and initials that name a
// directory or a drive are refused; the other tests of the name are those of everyone.
TEST(AppFilePath, InACallersFolder) {
    const FilePlace place{"spool/Sir_Jd", {}};
    const struct {
        std::string initials;
        std::string path;
        std::string_view failure = kPasses;
    } cases[] = {
        {"jd", "spool/Sir_Jd/JD.APP"},
        {"\x81", "spool/Sir_Jd/\xC3\xBC.APP"},
        {"../JD", "", "Path/File access error"},
        {"..\\JD", "", "Path/File access error"},
        {"/X", "", "Path/File access error"},
        {"SUB\\X", "", "Path/File access error"},
        {"SUB/", "", "Path/File access error"},
        {"C:X", "", "Path/File access error"},
        {"A.B", "", "Bad file name"},
        {"A|B", "", "Bad file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initials);
        const FilePath named = appFilePath(c.initials, place);
        if (c.failure.empty()) {
            EXPECT_FALSE(named.failure.has_value());
            EXPECT_EQ(named.path, c.path);
        } else {
            ASSERT_TRUE(named.failure.has_value());
            EXPECT_EQ(named.failure->message, c.failure);
        }
    }
}

TEST(AppFileName, CutAndShown) {
    EXPECT_EQ(cutInitials("ABCDEFGHIJ"), "ABCDEFGH");
    EXPECT_EQ(cutInitials("ABC"), "ABC");
    EXPECT_EQ((SavedFile{"ABCDEFGH", "ABCDEFGH.APP"}.shownName()), "ABCDEFGH.APP");
    EXPECT_EQ((SavedFile{"\x81", "\xC3\xBC.APP"}.shownName()), "\x81.APP");
}

class FileNamingTest : public AppFileTest {};

// What was saved comes back: the cut initials as typed, and the path the file system was given.
TEST_F(FileNamingTest, TheCutInitialsNameTheFileAndComeBackWithItsPath) {
    std::filesystem::create_directory("SUB");
    const struct {
        const char* initials;
        const char* cut;
        const char* path;
    } cases[] = {
        {"ABCDEFGHIJ", "ABCDEFGH", "ABCDEFGH.APP"},
        {"SUB\\X", "SUB\\X", "SUB/X.APP"},
        {"\x81\xE1", "\x81\xE1", "\xC3\xBC\xC3\x9F.APP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initials);
        const WriteOutcome outcome = write(distroRecord(c.initials));
        EXPECT_FALSE(outcome.stopped);
        EXPECT_EQ(outcome.saved.initials, c.cut);
        EXPECT_EQ(outcome.saved.path, c.path);
        EXPECT_TRUE(std::filesystem::is_regular_file(c.path));
    }
}

TEST_F(FileNamingTest, ADirectoryPartLeadsIntoThatDirectory) {
    std::filesystem::create_directory("SUB");
    AppRecord record = distroRecord("SUB\\X");
    EXPECT_FALSE(write(record).stopped);
    EXPECT_NE(readFile("SUB/X.APP").find("NAME        :  Jo Doe\r\n"), std::string::npos);
}

// A name that fails stops the run before anything is created.
TEST_F(FileNamingTest, AFailedNameCreatesNothing) {
    const struct {
        const char* initials;
        std::string_view message;
    } cases[] = {
        {"A.B", "Bad file name"},
        {"Q:X", "Device unavailable"},
        {"NODIR\\X", "Path not found"},
        {"F\\X", "Path not found"},  // F is a file, not a directory
    };
    putFile("F", "f");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initials);
        AppRecord record = distroRecord(c.initials);
        const WriteOutcome outcome = write(record);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.status, 255);
        EXPECT_EQ(outcome.output.substr(0, 2 + c.message.size() + 4),
                  "\r\n" + std::string(c.message) + " in ");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
    }
}

}  // namespace
}  // namespace obc::test
