#include "appfile/app_file_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace obc {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kNewFileMode = 0666;  // normal attributes; the umask applies

// Opening never blocks: a FIFO put in the file's place cannot hang the run. Links are followed,
// as any program that saves a file by name does; the target must still be a writable regular
// file.
constexpr int kOpenFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// An existing file is written only when it is a regular file with a write permission bit: a file
// without one is read-only for the superuser too, and a directory or device is no file to fill.
bool isWritableFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && (status.st_mode & kAnyWriteBit) != 0;
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

AppFileWriter::AppFileWriter() : buffer_(kBufferSize) {}

// Only reached with the file still open when the run ends on another path than a failure of the
// file itself; the descriptor must not leak either way.
AppFileWriter::~AppFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void AppFileWriter::open(const std::string& path) {
    fd_ = openForWriting(path, FileStep::openExisting);
    if (fd_ < 0) {
        create(path);
        fd_ = openForWriting(path, FileStep::reopen);
        if (fd_ < 0) {
            fail(ENOENT, FileStep::reopen);
        }
    }
    lock();
}

// The descriptor of the existing file, or -1 when there is none of that name.
int AppFileWriter::openForWriting(const std::string& path, FileStep step) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return -1;
        }
        fail(errno, step);
    }
    if (!isWritableFile(status)) {
        throw FileFailure{{message::kAccessError, step}};
    }
    const int fd = openRetrying(path.c_str(), kOpenFlags);
    if (fd < 0) {
        if (errno == ENOENT) {
            return -1;
        }
        fail(errno, step);
    }
    // Whatever was opened is what gets written: test it again, in case the name changed hands.
    const bool statted = ::fstat(fd, &status) == 0;
    const int error = errno;
    if (!statted || !isWritableFile(status)) {
        ::close(fd);
        throw FileFailure{{statted ? message::kAccessError : messageForError(error, step), step}};
    }
    return fd;
}

void AppFileWriter::create(const std::string& path) {
    const int fd = openRetrying(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, kNewFileMode);
    if (fd < 0) {
        fail(errno, FileStep::create);
    }
    if (::close(fd) != 0 && errno != EINTR) {
        fail(errno, FileStep::create);
    }
}

// A write lock of the whole file, refused at once when another program holds one.
void AppFileWriter::lock() {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_SETLK, &whole) != 0) {
        const int error = errno;
        release();
        fail(error, FileStep::lock);
    }
}

void AppFileWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t room = kBufferSize - used_;
        const std::size_t taken = std::min(room, bytes.size());
        std::copy_n(bytes.data(), taken, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += taken;
        bytes.remove_prefix(taken);
        if (used_ == kBufferSize) {
            handOver();
        }
    }
}

void AppFileWriter::handOver() {
    if (failed_) {
        used_ = 0;
        return;
    }
    if (!truncated_) {
        truncated_ = true;
        while (::ftruncate(fd_, 0) != 0) {
            if (errno != EINTR) {
                fail(errno, FileStep::write);
            }
        }
    }
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t written = ::write(fd_, buffer_.data() + done, used_ - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that takes nothing without an error is a disk with no room left.
            fail(written == 0 ? ENOSPC : errno, FileStep::write);
        }
        done += static_cast<std::size_t>(written);
    }
    used_ = 0;
}

void AppFileWriter::close() {
    if (fd_ < 0) {
        return;
    }
    if (!failed_) {
        try {
            handOver();
            sync();
        } catch (const FileFailure&) {
            release();
            throw;
        }
    }
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close is interrupted, and the bytes are synced
    // already: EINTR is no failure.
    if (::close(fd) != 0 && errno != EINTR) {
        fail(errno, FileStep::close);
    }
}

void AppFileWriter::sync() {
    // EINVAL: a file system that cannot sync; the bytes were taken without error.
    while (::fsync(fd_) != 0) {
        if (errno == EINVAL) {
            return;
        }
        if (errno != EINTR) {
            fail(errno, FileStep::sync);
        }
    }
}

void AppFileWriter::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void AppFileWriter::fail(int error, FileStep step) {
    used_ = 0;
    if (step == FileStep::write) {
        failed_ = true;
    }
    throw FileFailure{{messageForError(error, step), step}};
}

}  // namespace obc
