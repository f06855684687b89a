#pragma once

#include <string_view>

namespace obc {

// The fixed messages of the failure report, letter for letter.
namespace message {
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kPathNotFound = "Path not found";
inline constexpr std::string_view kTooManyFiles = "Too many files";
inline constexpr std::string_view kAccessError = "Path/File access error";
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kBadFileName = "Bad file name";
inline constexpr std::string_view kDiskFull = "Disk full";
inline constexpr std::string_view kPermissionDenied = "Permission denied";
inline constexpr std::string_view kDeviceUnavailable = "Device unavailable";
inline constexpr std::string_view kDiskNotReady = "Disk not ready";
inline constexpr std::string_view kDiskMediaError = "Disk-media error";
inline constexpr std::string_view kDeviceFault = "Device fault";
inline constexpr std::string_view kDeviceIoError = "Device I/O error";
}  // namespace message

// The steps of naming, opening, writing and closing the application file. Each has its own
// location in the failure report, and the same system error can mean different things at
// different steps (EACCES from open is a read-only file, from the lock a file held by another
// program).
enum class FileStep {
    drive,         // the drive named in the initials
    name,          // the test of the characters of the name
    allocate,      // the write buffer
    directory,     // opening the directory the file goes in
    openExisting,  // looking at and opening a file that is already there
    lock,          // locking the opened file against other writers
    create,        // creating the new file, beside the old one until it replaces it
    write,         // handing over a buffer
    sync,          // making sure the bytes reached the disk
    close,
    replace,  // putting the new file in the old one's place, and syncing the directory
    discard,  // removing the new file after a failure
};

// A failure of the application file: the message to report and the step that met it.
struct Failure {
    std::string_view message;
    FileStep step;
};

// The message for a system error (an errno value) met at a step.
std::string_view messageForError(int error, FileStep step);

}  // namespace obc
