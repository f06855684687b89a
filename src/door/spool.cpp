#include "door/spool.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "process/fd_io.hpp"

namespace obc {
namespace {

constexpr mode_t kFolderMode = 0770;
constexpr mode_t kLogMode = 0640;
constexpr const char* kLogName = "door.log";

[[noreturn]] void failWith(const std::string& doing) {
    throw std::system_error(errno, std::generic_category(), doing);
}

// Makes the folder where it is missing; one that exists is fine.
void makeFolder(int at, const char* name, const std::string& shownPath) {
    if (::mkdirat(at, name, kFolderMode) != 0 && errno != EEXIST) {
        failWith("cannot create the folder " + shownPath);
    }
}

// One write, so that the lines of doors on several nodes never mix; only to a regular file.
bool appendLine(int file, const std::string& line) {
    struct stat status {};
    if (::fstat(file, &status) != 0) {
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return false;
    }
    const ssize_t sent = retried([&] { return ::write(file, line.data(), line.size()); });
    if (sent >= 0 && static_cast<std::size_t>(sent) != line.size()) {
        errno = ENOSPC;
    }
    return sent >= 0 && static_cast<std::size_t>(sent) == line.size();
}

}  // namespace

Spool::Spool(std::string path) : path_(std::move(path)) {
    makeFolder(AT_FDCWD, path_.c_str(), path_);
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        failWith("cannot open the spool folder " + path_);
    }
}

Spool::~Spool() {
    ::close(fd_);
}

OpenFolder::~OpenFolder() {
    ::close(fd_);
}

// A path descriptor: the writer only looks names up in the folder and opens files there.
OpenFolder Spool::callerFolder(const std::string& name) const {
    std::string shown = path_ + "/" + name;
    makeFolder(fd_, name.c_str(), shown);
    const int folder = ::openat(fd_, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        failWith("cannot open the caller's folder " + shown);
    }
    return {std::move(shown), folder};
}

bool Spool::log(const std::string& line) const {
    const int file =
        ::openat(fd_, kLogName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                 kLogMode);
    if (file < 0) {
        return false;
    }
    const bool written = appendLine(file, line);
    const int error = errno;
    ::close(file);
    errno = error;
    return written;
}

}  // namespace obc
