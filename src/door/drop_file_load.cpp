#include "door/drop_file_load.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "process/fd_io.hpp"

namespace obc {
namespace {

constexpr std::size_t kLargestDropFile = 64 * 1024;

DropFileError failed(const std::string& path, const char* reason) {
    return {"cannot read the drop file " + path + ": " + reason};
}

// The file's bytes, up to one more than the largest taken, so that a longer one is seen.
std::variant<std::string, DropFileError> bytesOf(const std::string& path) {
    // Non-blocking, so that a FIFO in its place cannot hold the door up before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return failed(path, std::strerror(errno));
    }
    std::string bytes;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return failed(path, "not a regular file");
    }
    std::array<char, 4096> chunk{};
    ssize_t got = 0;
    while (bytes.size() <= kLargestDropFile &&
           (got = readSome(fd, chunk.data(), chunk.size())) > 0) {
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    const int error = errno;
    ::close(fd);
    if (got < 0) {
        return failed(path, std::strerror(error));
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
