#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>

#include "appfile/file_writer.hpp"

namespace obc {

// Writes the application file through the Windows file calls, on full paths. The bytes go into
// a hidden new file beside the old one (created only if its name is free), are flushed to the
// disk, and only then take the old file's place: ReplaceFileW, which keeps the old file's
// attributes and security, or MoveFileExW for a new name. Until then the old file stays as it
// was. While the file is written, the old one is held open without sharing it for writing, so
// no other program changes it meanwhile; one that holds it open for writing itself makes the
// open fail ("Permission denied").
class WindowsFileWriter final : public FileWriter {
public:
    static constexpr std::size_t kBufferSize = 4096;

    WindowsFileWriter() = default;
    // An unfinished file is closed and its temporary file deleted.
    ~WindowsFileWriter() override;
    WindowsFileWriter(const WindowsFileWriter&) = delete;
    WindowsFileWriter& operator=(const WindowsFileWriter&) = delete;

    FileResult open(FolderHandle folder, const std::string& path) override;
    FileResult write(std::string_view bytes) override;
    FileResult close() override;

private:
    FileResult testDrive(const std::string& path);
    FileResult holdExisting();
    FileResult createTemporary();
    FileResult handOver();
    FileResult replace();
    FileResult replaceExisting();
    void closeHandles();
    std::optional<DWORD> release();
    FileFailure fail(FileStep step);
    FileFailure failWith(const Failure& failure);

    std::array<char, kBufferSize> buffer_{};
    std::size_t used_ = 0;
    std::wstring path_;                       // the file's full path
    std::wstring temporary_;                  // empty when there is no temporary file to delete
    HANDLE existing_ = INVALID_HANDLE_VALUE;  // the old file, held while the new one is written
    HANDLE file_ = INVALID_HANDLE_VALUE;      // the temporary file, while it is open
};

}  // namespace obc
