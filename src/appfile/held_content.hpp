#pragma once

#include <sys/types.h>

#include <string>

namespace obc {

// The old content of a file that is rewritten in place, kept so that a failure can put it back:
// the file then holds what it held before. Only the old bytes that the new content overwrites
// are kept, each piece read just before it is written over; the old bytes beyond are never
// touched, so a large old file costs no more memory than the new content.
class HeldContent {
public:
    // Takes the file's length as the old one. 0, or the errno value of the failure.
    int begin(int fd);
    // Keeps the old bytes up to `overwritten`, which are about to be written over, from where the
    // last piece kept ended; none beyond the old length. 0, or the errno value of the failure.
    int keepUpTo(int fd, off_t overwritten);
    // Writes the old bytes back over the first `overwritten` bytes (beyond those nothing of the
    // old content was touched), gives the file its old length again and syncs it. 0, or the
    // errno value of the failure.
    int restore(int fd, off_t overwritten) const;

    // The old file's length.
    off_t size() const { return size_; }

private:
    off_t size_ = 0;
    std::string bytes_;  // the old bytes from the start, as far as they were written over
};

}  // namespace obc
