// The drop file read through the wide file calls: the Windows form of loading it.
#include <windows.h>

#include <array>

#include "door/drop_file_load.hpp"
#include "process/wide_text.hpp"

namespace obc {
namespace {

constexpr std::size_t kLargestDropFile = 64 * 1024;

DropFileError failed(const std::string& path, const std::string& reason) {
    return {"cannot read the drop file " + path + ": " + reason};
}

// The file's bytes, up to one more than the largest taken, so that a longer one is seen. Only a
// file on disk is read: a pipe or a device in its place could hold the door up.
std::variant<std::string, DropFileError> bytesOf(const std::string& path) {
    const HANDLE file = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return failed(path, error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                                ? "no such file"
                                : "Windows error " + std::to_string(error));
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return failed(path, "not a regular file");
    }
    std::string bytes;
    std::array<char, 4096> chunk{};
    DWORD got = 0;
    BOOL read = TRUE;
    while (bytes.size() <= kLargestDropFile &&
           (read = ReadFile(file, chunk.data(), chunk.size(), &got, nullptr)) != 0 && got > 0) {
        bytes.append(chunk.data(), got);
    }
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (read == 0) {
        return failed(path, error == ERROR_ACCESS_DENIED
                                ? "not a regular file"
                                : "Windows error " + std::to_string(error));
    }
    if (bytes.size() > kLargestDropFile) {
        return failed(path, "larger than 64 KiB");
    }
    return bytes;
}

}  // namespace

std::variant<DropFile, DropFileError> loadDropFile(const std::string& path) {
    auto bytes = bytesOf(path);
    if (auto* error = std::get_if<DropFileError>(&bytes)) {
        return std::move(*error);
    }
    return parseDropFileAt(path, std::get<std::string>(bytes));
}

}  // namespace obc
