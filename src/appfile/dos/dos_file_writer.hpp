#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "appfile/file_writer.hpp"

namespace obc {

// Writes the application file through DOS (int 21h): the bytes go through a buffer of 512
// bytes into a new file beside the old one, under a temporary name; only when it is whole and
// closed is the old file deleted and the new one renamed to its name, so a failure before that
// leaves the old file as it was. A fault of the disk never asks the user (the int 24h handler
// answers "fail"); every failure is mapped from the DOS extended error (function 59h).
class DosFileWriter final : public FileWriter {
public:
    static constexpr std::size_t kBufferSize = 512;

    DosFileWriter() = default;
    // An unfinished file is closed and its temporary file deleted.
    ~DosFileWriter() override;
    DosFileWriter(const DosFileWriter&) = delete;
    DosFileWriter& operator=(const DosFileWriter&) = delete;

    FileResult open(FolderHandle folder, const std::string& path) override;
    FileResult write(std::string_view bytes) override;
    FileResult close() override;

private:
    FileResult testDrive();
    FileResult testExisting();
    FileResult createTemporary();
    FileResult handOver();
    FileResult replace();
    std::optional<std::uint16_t> release();
    FileFailure fail(FileStep step);
    FileFailure failWith(const Failure& failure);

    std::array<char, kBufferSize> buffer_{};
    std::size_t used_ = 0;
    std::string path_;       // the file's name as DOS takes it
    std::string temporary_;  // empty when there is no temporary file to delete
    bool existing_ = false;  // a file of the name is there, to be replaced
    int handle_ = -1;        // the temporary file, while it is open
};

}  // namespace obc
