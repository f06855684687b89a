#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appfile/error_messages.hpp"
#include "appfile/file_metadata.hpp"
#include "appfile/file_writer.hpp"
#include "appfile/held_content.hpp"

namespace obc {

// Writes the one application file as a replacement that happens whole or not at all: the bytes
// go through a buffer of 512 bytes into a new temporary file beside the old one, which takes the
// old file's owner, group, mode bits and extended attributes (its ACL among them), is synced and
// then renamed over the old name, and the directory is synced. Until that rename the old file
// stays exactly as it was.
//
// Where that cannot be done though the old file may be written (no file can be made in its
// directory, the rename is refused as in a sticky directory, or what the old file carries cannot
// be given to a new one), the old file is written in place: each piece of its content is read
// into memory just before it is written over and put back after any failure, so that a failure
// still leaves it as it was. Only what is written over is held, never the rest of the old file.
//
// An existing file must be a regular file with a write permission bit, never a symbolic link; it
// is locked (fcntl and flock, where the file system has them) while it is replaced. The
// temporary file is locked too while it is written, so that a later run can tell one left by a
// killed run (which it removes) from one being written.
class AppFileWriter final : public FileWriter {
public:
    static constexpr std::size_t kBufferSize = 512;

    // Takes the buffer; std::bad_alloc when there is no memory for it.
    AppFileWriter();
    // A replacement not finished by close() is abandoned: the temporary file is removed, or the
    // old content put back.
    ~AppFileWriter() override;
    AppFileWriter(const AppFileWriter&) = delete;
    AppFileWriter& operator=(const AppFileWriter&) = delete;

    // Looks at what the path names (within the folder held, or from the current directory),
    // locks an existing file and makes the file to write: the temporary one, or the old one held
    // for writing in place.
    FileResult open(FolderHandle folder, const std::string& path) override;
    // Adds bytes, handing the buffer over whenever it is full.
    FileResult write(std::string_view bytes) override;
    // Hands over the rest of the buffer, syncs, and puts the new content in place of the old.
    FileResult close() override;

private:
    FileResult openDirectory(int base, const std::string& directory);
    FileResult openExisting();
    FileResult lockExisting();
    // Makes the temporary file, with the old file's metadata when there is one. `refused`: the
    // errno value of a refusal that writing the old file in place gets around, or 0.
    FileResult createTemporary(int& refused);
    FileResult discardTemporary();
    FileResult beginInPlace(int refusal, FileStep step);
    FileResult handOver();
    FileResult replace();
    FileResult moveInPlace(int refusal);
    FileResult copyTemporary();
    FileResult finishInPlace();
    FileResult syncDirectory();
    int release();
    FileFailure fail(int error, FileStep step);
    FileFailure failWith(const Failure& failure);

    std::vector<char> buffer_;
    std::size_t used_ = 0;
    int directoryFd_ = -1;  // a path descriptor: a drop-box folder need not be readable
    int existingFd_ = -1;   // the old file, held locked until it is replaced
    bool existingReadable_ = false;
    int fd_ = -1;                       // the temporary file
    off_t written_ = 0;                 // bytes handed over to the file written
    std::string name_;                  // the file's name within its directory
    std::string temporaryName_;         // empty when there is no temporary file to remove
    std::optional<FileMetadata> kept_;  // what the old file carries
    std::optional<HeldContent> held_;   // the old content, while the old file is written in place
};

}  // namespace obc
