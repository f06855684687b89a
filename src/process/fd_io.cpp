#include "process/fd_io.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <ctime>

namespace obc {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = retried([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (written <= 0) {
            // A descriptor that takes nothing without an error would otherwise be asked forever.
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

ssize_t writeNow(int fd, std::string_view bytes) noexcept {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0 || errno != ENOTSOCK) {
        return sent;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_NONBLOCK) != 0) {
        return flags < 0 ? -1 : ::write(fd, bytes.data(), bytes.size());
    }
    (void)::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    const int error = errno;
    (void)::fcntl(fd, F_SETFL, flags);
    errno = error;
    return written;
}

namespace {

long millisecondsNow() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

bool writeWithin(int fd, std::string_view bytes, int patience) noexcept {
    const int flags = ::fcntl(fd, F_GETFL);
    const bool blocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
    if (blocking) {
        (void)::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    const long giveUp = millisecondsNow() + patience;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        const long left = giveUp - millisecondsNow();
        if (written == 0 || (errno != EAGAIN && errno != EINTR) || left <= 0) {
            break;
        }
        pollfd writable{fd, POLLOUT, 0};
        (void)::poll(&writable, 1, static_cast<int>(left));
    }
    if (blocking) {
        (void)::fcntl(fd, F_SETFL, flags);
    }
    return bytes.empty();
}

}  // namespace obc
