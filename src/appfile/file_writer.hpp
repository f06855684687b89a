#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "appfile/error_messages.hpp"
#include "appfile/folder_handle.hpp"

namespace obc {

// How a step of a file writer failed. By then the writer has undone what it began: the old
// file is as it was and the temporary file is gone. `leftBehind` tells when that undoing failed
// (the temporary file could not be removed, or the old content not put back).
struct FileFailure {
    Failure failure;
    std::optional<Failure> leftBehind;
};

// What a step of a file writer gives back: nothing when it went well.
using FileResult = std::optional<FileFailure>;

// Writes the one application file of a run on the platform's file system, as a replacement
// that happens whole or not at all: until close() has put the new file in place, an old file of
// the name stays exactly as it was. After a failed step the writer is done; only its
// destruction follows.
class FileWriter {
public:
    virtual ~FileWriter() = default;

    // Looks at what the path names and prepares the new file beside it. The path is taken within
    // the folder when one is held, and as it is otherwise.
    [[nodiscard]] virtual FileResult open(FolderHandle folder, const std::string& path) = 0;
    // Adds bytes to the file.
    [[nodiscard]] virtual FileResult write(std::string_view bytes) = 0;
    // Writes out what is held and puts the new file in place of the old one.
    [[nodiscard]] virtual FileResult close() = 0;
};

// The file writer of this build's platform.
std::unique_ptr<FileWriter> makeFileWriter();

}  // namespace obc
