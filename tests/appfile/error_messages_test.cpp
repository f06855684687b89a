#include "appfile/error_messages.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "appfile/file_name.hpp"

namespace obc {
namespace {

using S = FileStep;

// The message the naming rules give the initials.
std::string_view nameMessage(std::string_view initials) {
    const FilePath named = appFilePath(initials);
    return named.failure ? named.failure->message : "<passes>";
}

// Every message of the failure report, letter for letter, with the conditions that give it: the
// naming rules, and each system error at the step that meets it. The faults themselves are made
// for real in the file fault tests.
TEST(FailureMessages, EachConditionGivesItsMessage) {
    struct Case {
        const char* condition;
        std::string_view given;
        std::string_view expected;
    };
    const Case cases[] = {
        // Naming.
        {"a dot in the name", nameMessage("A.B"), "Bad file name"},
        {"a forbidden character", nameMessage("A+B"), "Bad file name"},
        {"an empty last part", nameMessage("SUB\\"), "Bad file name"},
        {"a name too long for the system", messageForError(ENAMETOOLONG, S::create),
         "Bad file name"},
        {"a drive named", nameMessage("Q:X"), "Device unavailable"},
        {"no such device", messageForError(ENXIO, S::openExisting), "Device unavailable"},
        {"no such unit", messageForError(ENODEV, S::write), "Device unavailable"},
        // Opening and creating.
        {"a missing directory", messageForError(ENOENT, S::directory), "Path not found"},
        {"a directory part that is a file", messageForError(ENOTDIR, S::directory),
         "Path not found"},
        {"directory links that lead nowhere", messageForError(ELOOP, S::directory),
         "Path not found"},
        {"the directory gone when the file is created", messageForError(ENOENT, S::create),
         "File not found"},
        {"no more open files", messageForError(EMFILE, S::openExisting), "Too many files"},
        {"no more open files in the system", messageForError(ENFILE, S::create), "Too many files"},
        {"no room for another entry", messageForError(ENOSPC, S::create), "Too many files"},
        {"no entry left in the quota", messageForError(EDQUOT, S::create), "Too many files"},
        {"any other failure to open", messageForError(EOVERFLOW, S::openExisting),
         "Too many files"},
        {"no lock left", messageForError(ENOLCK, S::lock), "Too many files"},
        {"a file not ours to write", messageForError(EACCES, S::openExisting),
         "Path/File access error"},
        {"a directory not ours to write", messageForError(EACCES, S::create),
         "Path/File access error"},
        {"an immutable file", messageForError(EPERM, S::openExisting), "Path/File access error"},
        {"a link in place of the file", messageForError(ELOOP, S::openExisting),
         "Path/File access error"},
        {"a running program", messageForError(ETXTBSY, S::openExisting), "Path/File access error"},
        {"any other refusal to create", messageForError(EOVERFLOW, S::create),
         "Path/File access error"},
        {"a lock held by another program", messageForError(EAGAIN, S::lock), "Permission denied"},
        {"a lock refused", messageForError(EACCES, S::lock), "Permission denied"},
        {"a lease held by another program", messageForError(EAGAIN, S::openExisting),
         "Permission denied"},
        // Writing, syncing, closing and replacing.
        {"a full disk", messageForError(ENOSPC, S::write), "Disk full"},
        {"a full quota", messageForError(EDQUOT, S::sync), "Disk full"},
        {"a file that may grow no larger", messageForError(EFBIG, S::write), "Disk full"},
        {"no room for the new name", messageForError(ENOSPC, S::replace), "Disk full"},
        {"a write refused by a lock", messageForError(EAGAIN, S::write), "Permission denied"},
        {"any other refusal to write", messageForError(EBADF, S::write), "Path/File access error"},
        {"a refused close", messageForError(EPERM, S::close), "Path/File access error"},
        {"a refused replacement", messageForError(EBUSY, S::replace), "Path/File access error"},
        {"a new file that cannot be removed", messageForError(EPERM, S::discard),
         "Path/File access error"},
        // Faults of the disk itself, at any step.
        {"a write-protected disk", messageForError(EROFS, S::create), "Permission denied"},
        {"a write-protected disk at the write", messageForError(EROFS, S::write),
         "Permission denied"},
        {"no medium", messageForError(ENOMEDIUM, S::directory), "Disk not ready"},
        {"a medium not recognised", messageForError(EMEDIUMTYPE, S::create), "Disk-media error"},
        {"a write fault", messageForError(EIO, S::write), "Device fault"},
        {"a write fault at the sync", messageForError(EIO, S::sync), "Device fault"},
        {"any other fault of the device", messageForError(EIO, S::openExisting),
         "Device I/O error"},
        {"no memory in the kernel", messageForError(ENOMEM, S::openExisting), "Out of memory"},
    };
    std::set<std::string_view> messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(c.given, c.expected);
        messages.insert(c.expected);
    }
    EXPECT_EQ(messages.size(), 13U) << "every message of the list has a condition here";
}

}  // namespace
}  // namespace obc
