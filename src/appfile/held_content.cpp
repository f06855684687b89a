#include "appfile/held_content.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "process/fd_io.hpp"

namespace obc {

int HeldContent::begin(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return errno;
    }
    size_ = status.st_size;
    bytes_.clear();
    return 0;
}

int HeldContent::keepUpTo(int fd, off_t overwritten) {
    const off_t end = std::min(size_, overwritten);
    for (off_t from = static_cast<off_t>(bytes_.size()); from < end;) {
        const std::size_t before = bytes_.size();
        bytes_.resize(static_cast<std::size_t>(end));
        const ssize_t got = retried([&] {
            return ::pread(fd, bytes_.data() + from, static_cast<std::size_t>(end - from), from);
        });
        if (got <= 0) {
            bytes_.resize(before);
            return got == 0 ? EIO : errno;  // the file became shorter under its lock
        }
        from += got;
        bytes_.resize(static_cast<std::size_t>(from));
    }
    return 0;
}

// Only the bytes written over are written back: the old bytes beyond them are still in place,
// and rewriting them could meet the same limit that ended the write.
int HeldContent::restore(int fd, off_t overwritten) const {
    const auto end =
        std::min(static_cast<std::size_t>(std::min(overwritten, size_)), bytes_.size());
    for (std::size_t done = 0; done < end;) {
        const ssize_t put = retried([&] {
            return ::pwrite(fd, bytes_.data() + done, end - done, static_cast<off_t>(done));
        });
        if (put <= 0) {
            return put == 0 ? ENOSPC : errno;
        }
        done += static_cast<std::size_t>(put);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || (status.st_size != size_ && ::ftruncate(fd, size_) != 0)) {
        return errno;
    }
    return syncFd(fd) != 0 ? errno : 0;
}

}  // namespace obc
