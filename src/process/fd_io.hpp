#pragma once

#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <string_view>

#include "process/write_all.hpp"

namespace obc {

// Calls a system call again for as long as a signal interrupts it (it fails with EINTR); returns
// what the last call returned.
template <typename Call>
auto retried(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) {
        result = call();
    }
    return result;
}

// One write of what the descriptor takes now, never waiting for it: a socket through send()
// (its flags, which it may share with another process, stay as they are), anything else with
// O_NONBLOCK set on it for the moment. Returns what write() returns; -1 with EAGAIN when it takes
// nothing now. Async-signal-safe.
ssize_t writeNow(int fd, std::string_view bytes) noexcept;

// Writes `bytes` without waiting more than `patience` milliseconds in all for the descriptor to
// take them: for a terminal that may have stopped reading, when the program must end at once.
// The descriptor is non-blocking meanwhile. Async-signal-safe. False when not all was taken.
bool writeWithin(int fd, std::string_view bytes, int patience) noexcept;

// Syncs a file's bytes to its disk; a descriptor that cannot be synced (EINVAL: a file system
// without syncing) took the bytes without error. Returns 0, or -1 with errno set.
inline int syncFd(int fd) {
    const int result = retried([fd] { return ::fsync(fd); });
    return result != 0 && errno == EINVAL ? 0 : result;
}

// One read() of at most `size` bytes, repeated when a signal interrupts it: an interrupted read
// is not the end of input. Returns what read() returns.
inline ssize_t readSome(int fd, char* buffer, std::size_t size) {
    return retried([&] { return ::read(fd, buffer, size); });
}

}  // namespace obc
