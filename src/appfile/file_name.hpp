#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "appfile/error_messages.hpp"
#include "appfile/folder_handle.hpp"

namespace obc {

// At most this many characters of the initials name the file.
inline constexpr std::size_t kMaxInitials = 8;

// The initials cut to their first 8 characters; shorter initials stay whole.
std::string cutInitials(std::string_view initials);

// True when the second character of the initials is a colon: the first names a drive.
bool namesDrive(std::string_view initials);

// True when the initials name a directory (a backslash or slash in them) or a drive.
bool namesDirectoryOrDrive(std::string_view initials);

// The test of the characters of the initials as a file name, after a drive if they name one:
// a character below 32, a quotation mark, one of + , ; < = > [ ] | or a colon anywhere, or a
// * ? or . in the last part, or an empty last part, is "Bad file name". Nothing when they pass.
std::optional<Failure> badNameFailure(std::string_view initials);

// Where the application file goes. With no folder: the current directory, and initials may name
// directories of their own, the applicant's own business at their own machine. With one (a
// board's caller): always inside it, and initials that name a directory or a drive are refused
// with "Path/File access error", so that a stranger cannot write anywhere the board may. A
// folder held open is written in through its handle, never by its name again.
struct FilePlace {
    std::string folder;  // UTF-8; empty: the current directory
    FolderHandle handle;
};

// The outcome of testing the name: the path to give the file system, or the failure that stops
// the run.
struct FilePath {
    std::string path;  // UTF-8, directories separated by '/'; empty on failure
    std::optional<Failure> failure;
    std::string inFolder;  // the path within the place's folder (the path itself without one)
};

// Tests the cut initials as a file name and forms the path of their application file, as the
// platform's file system takes it. On POSIX there are no drives: initials whose second character
// is a colon name one that does not exist. Backslash and slash separate directories, relative to
// the current directory or, after a leading separator, to the root. Letters a to z are
// upper-cased. A place with a folder puts the path inside it and refuses directory parts and
// drives.
FilePath appFilePath(std::string_view cutInitials, const FilePlace& place = {});

}  // namespace obc
