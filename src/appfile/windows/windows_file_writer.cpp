#include "appfile/windows/windows_file_writer.hpp"

#include <memory>

#include "appfile/file_name.hpp"
#include "appfile/windows/windows_errors.hpp"
#include "appfile/write_buffer.hpp"
#include "console/cp437.hpp"
#include "process/wide_text.hpp"
#include "record/saved_file.hpp"

namespace obc {
namespace {

constexpr DWORD kRefusedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
constexpr int kTemporaryNames = 10;

// The full path of a name: the replace calls take no relative ones everywhere.
std::wstring fullPathOf(const std::wstring& name) {
    const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return name;
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    full.resize(length);
    return full;
}

// The path without its extension, for the temporary names beside it.
std::wstring stemOf(const std::wstring& path) {
    return path.substr(0, path.size() - kAppExtension.size());
}

bool nameTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// The first name of `prefix` and a digit that nothing has, for the old file during the replace.
std::wstring freeName(const std::wstring& prefix) {
    std::wstring name;
    for (int n = 0; n < kTemporaryNames; ++n) {
        name = prefix + static_cast<wchar_t>(L'0' + n);
        if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND) {
            break;
        }
    }
    return name;
}

}  // namespace

WindowsFileWriter::~WindowsFileWriter() {
    (void)release();
}

// The path is taken as it is: on Windows a folder is kept from moving by holding it open without
// sharing its deletion, not by a handle to write through.
FileResult WindowsFileWriter::open(FolderHandle /*folder*/, const std::string& path) {
    if (FileResult failed = testDrive(path)) {
        return failed;
    }
    path_ = fullPathOf(wideFromUtf8(path));
    if (FileResult failed = holdExisting()) {
        return failed;
    }
    return createTemporary();
}

// A drive named in the path must exist.
FileResult WindowsFileWriter::testDrive(const std::string& path) {
    if (!namesDrive(path)) {
        return std::nullopt;
    }
    const char letter = upperCasedLetter(path[0]);
    if (letter < 'A' || letter > 'Z') {
        return failWith({message::kDeviceUnavailable, FileStep::drive});
    }
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) {
        return failWith({message::kDeviceUnavailable, FileStep::drive});
    }
    return std::nullopt;
}

// An existing file of the name must be a plain file that may be written: not read-only, no
// directory, no link (never followed). It is then held open, readable by others but writable by
// none, until the new file takes its place.
FileResult WindowsFileWriter::holdExisting() {
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        return failWith(
            {messageForWindowsError(error, FileStep::openExisting), FileStep::openExisting});
    }
    if ((attributes & kRefusedAttributes) != 0) {
        return failWith({message::kAccessError, FileStep::openExisting});
    }
    existing_ = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (existing_ == INVALID_HANDLE_VALUE) {
        return fail(FileStep::lock);
    }
    return std::nullopt;
}

// A hidden new file beside the old one, under the first free temporary name.
FileResult WindowsFileWriter::createTemporary() {
    for (int n = 0; n < kTemporaryNames; ++n) {
        std::wstring name = stemOf(path_) + L".$$" + static_cast<wchar_t>(L'0' + n);
        file_ = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file_ != INVALID_HANDLE_VALUE) {
            temporary_ = std::move(name);
            return std::nullopt;
        }
        if (const DWORD error = GetLastError(); !nameTaken(error)) {
            return failWith({messageForWindowsError(error, FileStep::create), FileStep::create});
        }
    }
    return failWith({message::kAccessError, FileStep::create});
}

FileResult WindowsFileWriter::write(std::string_view bytes) {
    return addToBuffer(buffer_, used_, bytes, [this] { return handOver(); });
}

// A write that takes fewer bytes than it was given is a full disk.
FileResult WindowsFileWriter::handOver() {
    if (used_ == 0) {
        return std::nullopt;
    }
    DWORD written = 0;
    if (WriteFile(file_, buffer_.data(), static_cast<DWORD>(used_), &written, nullptr) == 0) {
        return fail(FileStep::write);
    }
    if (written < used_) {
        return failWith({message::kDiskFull, FileStep::write});
    }
    used_ = 0;
    return std::nullopt;
}

FileResult WindowsFileWriter::close() {
    if (FileResult failed = handOver()) {
        return failed;
    }
    if (FlushFileBuffers(file_) == 0) {
        return fail(FileStep::sync);
    }
    const BOOL closed = CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (closed == 0) {
        return fail(FileStep::close);
    }
    // The file is no longer hidden once it has its name.
    if (SetFileAttributesW(temporary_.c_str(), FILE_ATTRIBUTE_NORMAL) == 0) {
        return fail(FileStep::close);
    }
    return replace();
}

FileResult WindowsFileWriter::replace() {
    if (existing_ != INVALID_HANDLE_VALUE) {
        return replaceExisting();
    }
    // Not over a file that appeared meanwhile: that one is not ours to replace.
    if (MoveFileExW(temporary_.c_str(), path_.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
        return fail(FileStep::replace);
    }
    temporary_.clear();
    return std::nullopt;
}

// The old file is let go only for the replace itself, which needs it unshared. With a backup
// name, a replace that fails half-way leaves both files under names of their own: the old one
// is put back under its name, and the new one deleted.
FileResult WindowsFileWriter::replaceExisting() {
    CloseHandle(existing_);
    existing_ = INVALID_HANDLE_VALUE;
    const std::wstring backup = freeName(stemOf(path_) + L".$$B");
    if (ReplaceFileW(path_.c_str(), temporary_.c_str(), backup.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) == 0) {
        const DWORD error = GetLastError();
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            (void)MoveFileExW(backup.c_str(), path_.c_str(), 0);
        }
        SetLastError(error);
        return fail(FileStep::replace);
    }
    temporary_.clear();
    (void)DeleteFileW(backup.c_str());
    return std::nullopt;
}

void WindowsFileWriter::closeHandles() {
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
    if (existing_ != INVALID_HANDLE_VALUE) {
        CloseHandle(existing_);
        existing_ = INVALID_HANDLE_VALUE;
    }
}

// Closes what is open and deletes the temporary file; the error of that deletion, if it failed.
std::optional<DWORD> WindowsFileWriter::release() {
    closeHandles();
    std::optional<DWORD> error;
    if (!temporary_.empty()) {
        if (DeleteFileW(temporary_.c_str()) == 0) {
            error = GetLastError();
        }
        temporary_.clear();
    }
    return error;
}

FileFailure WindowsFileWriter::fail(FileStep step) {
    return failWith({messageForWindowsError(GetLastError(), step), step});
}

FileFailure WindowsFileWriter::failWith(const Failure& failure) {
    used_ = 0;
    FileFailure failed{failure, std::nullopt};
    if (const auto removal = release()) {
        failed.leftBehind =
            Failure{messageForWindowsError(*removal, FileStep::discard), FileStep::discard};
    }
    return failed;
}

std::unique_ptr<FileWriter> makeFileWriter() {
    return std::make_unique<WindowsFileWriter>();
}

}  // namespace obc
