#include "process/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "process/fd_io.hpp"

namespace obc {

std::optional<std::string> readRegularFile(const std::string& path, std::size_t largest) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Room for the size the file has, and a byte more to see that it ends there; more only
    // where it grows meanwhile, never beyond a byte past `largest`.
    const auto stated = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    std::string bytes(std::min(stated, largest) + 1, '\0');
    std::size_t size = 0;
    ssize_t got = 0;
    while ((got = readSome(fd, bytes.data() + size, bytes.size() - size)) > 0) {
        size += static_cast<std::size_t>(got);
        if (size == bytes.size()) {
            if (size > largest) {
                break;
            }
            bytes.resize(std::min(2 * size, largest + 1));
        }
    }
    ::close(fd);
    if (got < 0 || size > largest) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace obc
