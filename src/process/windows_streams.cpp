// The standard streams of a Windows process: the handles of descriptors 0, 1 and 2, told apart
// from the console by whether they have a console mode. Text for the console is written as
// UTF-16 through the wide call, so that it shows the same glyphs whatever the console's code
// page; files and pipes take the bytes as they are.

#include <windows.h>

#include <cerrno>
#include <string>

#include "process/standard_streams.hpp"
#include "process/wide_text.hpp"
#include "process/write_all.hpp"

namespace obc {
namespace {

// The descriptor of the console itself (CONOUT$), whatever the standard streams lead to.
constexpr int kConsoleFd = 3;

HANDLE handleOf(int fd) {
    switch (fd) {
        case 0:
            return GetStdHandle(STD_INPUT_HANDLE);
        case 1:
            return GetStdHandle(STD_OUTPUT_HANDLE);
        case 2:
            return GetStdHandle(STD_ERROR_HANDLE);
        default:
            return INVALID_HANDLE_VALUE;
    }
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

bool writeToConsole(HANDLE console, std::string_view utf8) {
    if (utf8.empty()) {
        return true;
    }
    const std::wstring wide = wideFromUtf8(utf8);
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD written = 0;
        if (WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                          &written, nullptr) == 0 ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

bool writeToFile(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ==
                0 ||
            written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

StandardStreams StandardStreams::detect() {
    StandardStreams streams;
    streams.inputIsTerminal = isConsole(handleOf(0));
    streams.outputIsTerminal = isConsole(handleOf(1));
    streams.errorIsTerminal = isConsole(handleOf(2));
    streams.terminalFd = GetConsoleWindow() != nullptr || streams.errorIsTerminal ? kConsoleFd : -1;
    return streams;
}

bool writeAll(int fd, std::string_view bytes) {
    if (fd == kConsoleFd) {
        const HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console == INVALID_HANDLE_VALUE) {
            errno = EIO;
            return false;
        }
        const bool written = writeToConsole(console, bytes);
        CloseHandle(console);
        if (!written) {
            errno = EIO;
        }
        return written;
    }
    const HANDLE handle = handleOf(fd);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    const bool written =
        isConsole(handle) ? writeToConsole(handle, bytes) : writeToFile(handle, bytes);
    if (!written) {
        const DWORD error = GetLastError();
        errno = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? EPIPE : EIO;
    }
    return written;
}

}  // namespace obc
