/*
 * Runs WindowsFileWriter against real files in a temporary folder and checks what is left on disk
 * after success, refusal and a run that stops early. Most tests lay down an old file with put(),
 * write through writeWhole(), then compare the message, the content and the full list of names.
 * That list is what shows a forgotten temporary file.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "appfile/windows/windows_file_writer.hpp"

namespace obc {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed with what is left in it.
class WindowsFileWriterTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests don't meet each other's files. Removing
    // it first clears what a run that was killed may have left.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / (std::string("obc-writer-") + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            // Windows refuses to delete a read-only file, and one test makes its file read-only,
            // so the attributes are reset before the folder is removed.
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        fs::remove_all(folder_);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    void put(const std::string& name, const std::string& content) const {
        // The stream is a temporary, closed at the end of the statement, so no handle of it is
        // open when the writer starts. Binary mode keeps "\r\n" from being written as "\r\r\n".
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }
    std::string content(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Hidden files are listed too, and the set makes the comparison independent of the order the
    // directory gives.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
    // For a missing file this is INVALID_FILE_ATTRIBUTES, with every bit set, so a test for a set
    // bit needs names() beside it to prove the file is there.
    DWORD attributes(const std::string& name) const {
        return GetFileAttributesW((folder_ / name).c_str());
    }

    // Writes a whole file; the message of the first failure, empty when it went well.
    static std::string writeWhole(const std::string& path, const std::string& bytes) {
        WindowsFileWriter writer;
        FileResult failed = writer.open({}, path);
        // A result that holds something is a failure, and the later steps are then skipped, so the
        // first failure is the one returned.
        if (!failed) {
            failed = writer.write(bytes);
        }
        if (!failed) {
            failed = writer.close();
        }
        return failed ? std::string(failed->failure.message) : std::string();
    }

    fs::path folder_;
};

TEST_F(WindowsFileWriterTest, ANewFileIsWrittenWholeAndNotHidden) {
    const std::string bytes(10000, 'x');
    EXPECT_EQ(writeWhole(path("JD.APP"), bytes), "");
    EXPECT_EQ(content("JD.APP"), bytes);
    EXPECT_EQ(names(), std::set<std::string>{"JD.APP"});
    EXPECT_EQ(attributes("JD.APP") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowsFileWriterTest, AnOldFileIsReplacedAndNothingElseIsLeft) {
    // The old content is 17 bytes and the new 5, so writing over the old file without shortening
    // it would leave a tail that content() shows.
    put("JD.APP", "old application\r\n");
    EXPECT_EQ(writeWhole(path("JD.APP"), "new\r\n"), "");
    EXPECT_EQ(content("JD.APP"), "new\r\n");
    EXPECT_EQ(names(), std::set<std::string>{"JD.APP"});
}

// Until close, the old file stays as it was and no other program may write it; the new bytes
// are in a hidden file beside it.
TEST_F(WindowsFileWriterTest, TheOldFileIsKeptAndHeldUntilTheNewOneIsWhole) {
    put("JD.APP", "old application\r\n");
    {
        WindowsFileWriter writer;
        ASSERT_FALSE(writer.open({}, path("JD.APP")));
        ASSERT_FALSE(writer.write("new\r\n"));
        // This open shares everything, so a refusal can only come from the way the writer holds
        // the file.
        const HANDLE other = CreateFileW((folder_ / "JD.APP").c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(other, INVALID_HANDLE_VALUE);
        if (other != INVALID_HANDLE_VALUE) {
            CloseHandle(other);
        }
        EXPECT_EQ(content("JD.APP"), "old application\r\n");
        // The extra parentheses keep the macro from taking the comma inside the braces as one
        // between its arguments.
        EXPECT_EQ(names(), (std::set<std::string>{"JD.$$0", "JD.APP"}));
        EXPECT_NE(attributes("JD.$$0") & FILE_ATTRIBUTE_HIDDEN, 0u);
        // Destroyed before close: the run stopped.
    }
    // The writer's destructor has run without close(): the old file is untouched and the hidden
    // one is gone.
    EXPECT_EQ(content("JD.APP"), "old application\r\n");
    EXPECT_EQ(names(), std::set<std::string>{"JD.APP"});
}

TEST_F(WindowsFileWriterTest, ATemporaryNameInUseIsPassedOver) {
    // The first temporary name is taken, so the writer has to use another, and must neither
    // overwrite this file nor remove it.
    put("JD.$$0", "someone's");
    EXPECT_EQ(writeWhole(path("JD.APP"), "new\r\n"), "");
    EXPECT_EQ(content("JD.$$0"), "someone's");
    EXPECT_EQ(names(), (std::set<std::string>{"JD.$$0", "JD.APP"}));
}

TEST_F(WindowsFileWriterTest, AReadOnlyFileIsRefusedAndStays) {
    put("JD.APP", "old application\r\n");
    SetFileAttributesW((folder_ / "JD.APP").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(writeWhole(path("JD.APP"), "new\r\n"), "Path/File access error");
    EXPECT_EQ(content("JD.APP"), "old application\r\n");
    EXPECT_EQ(names(), std::set<std::string>{"JD.APP"});
}

TEST_F(WindowsFileWriterTest, AFileAnotherProgramWritesIsRefusedAndStays) {
    put("JD.APP", "old application\r\n");
    const HANDLE other =
        CreateFileW((folder_ / "JD.APP").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // The other handle must stay open across this call. The message is the one the error table
    // gives for a sharing violation, 32, at the lock step.
    EXPECT_EQ(writeWhole(path("JD.APP"), "new\r\n"), "Permission denied");
    CloseHandle(other);
    EXPECT_EQ(content("JD.APP"), "old application\r\n");
    EXPECT_EQ(names(), std::set<std::string>{"JD.APP"});
}

TEST_F(WindowsFileWriterTest, ADirectoryOfTheNameIsRefused) {
    fs::create_directory(folder_ / "JD.APP");
    EXPECT_EQ(writeWhole(path("JD.APP"), "new\r\n"), "Path/File access error");
    EXPECT_EQ(names(), std::set<std::string>{"JD.APP"});
}

TEST_F(WindowsFileWriterTest, AMissingFolderIsPathNotFound) {
    EXPECT_EQ(writeWhole(path("NONE\\JD.APP"), "new\r\n"), "Path not found");
    // The writer must not create the missing folder itself.
    EXPECT_TRUE(names().empty());
}

// Wine has drives C: and Z:; Windows machines seldom have a Q:.
TEST_F(WindowsFileWriterTest, ADriveThatDoesNotExistIsDeviceUnavailable) {
    EXPECT_EQ(writeWhole("Q:JD.APP", "new\r\n"), "Device unavailable");
}

}  // namespace
}  // namespace obc
