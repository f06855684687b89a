#include "door/windows/windows_spool.hpp"

#include <stdexcept>

#include "process/wide_text.hpp"

namespace obc {
namespace {

std::string windowsError(DWORD code) {
    return "Windows error " + std::to_string(code);
}

// Whether the open handle is a folder (true) or a plain file (false), and no reparse point.
bool isPlain(HANDLE handle, bool folder) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle, &information) == 0) {
        return false;
    }
    const DWORD attributes = information.dwFileAttributes;
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
           ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

}  // namespace

HeldFolder::HeldFolder(std::string path) : path_(std::move(path)) {
    const std::wstring wide = wideFromUtf8(path_);
    if (CreateDirectoryW(wide.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
        throw std::runtime_error("cannot create the folder " + path_ + ": " +
                                 windowsError(GetLastError()));
    }
    // The reparse point itself is opened, never where it leads.
    handle_ = CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open the folder " + path_ + ": " +
                                 windowsError(GetLastError()));
    }
    if (!isPlain(handle_, true)) {
        CloseHandle(handle_);
        throw std::runtime_error("cannot use the folder " + path_ +
                                 ": a link or a file stands in its place");
    }
}

HeldFolder::~HeldFolder() {
    CloseHandle(handle_);
}

bool WindowsSpool::log(const std::string& line, std::string& error) const {
    const std::wstring wide = wideFromUtf8(path() + "/door.log");
    const HANDLE file =
        CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = windowsError(GetLastError());
        return false;
    }
    bool written = false;
    if (!isPlain(file, false)) {
        error = "a link or a folder stands in its place";
    } else {
        DWORD wrote = 0;
        written =
            WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr) != 0 &&
            wrote == line.size();
        if (!written) {
            error = windowsError(GetLastError());
        }
    }
    CloseHandle(file);
    return written;
}

}  // namespace obc
