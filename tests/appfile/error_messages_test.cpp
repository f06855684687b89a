#include "appfile/error_messages.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace obc {
namespace {

using S = FileStep;
namespace m = message;

TEST(MessageForError, EachSystemErrorAtEachStep) {
    struct Case {
        int error;
        FileStep step;
        std::string_view expected;
    };
    const Case cases[] = {
        // Opening an existing file.
        {EACCES, S::openExisting, m::kAccessError},
        {EPERM, S::openExisting, m::kAccessError},
        {EISDIR, S::openExisting, m::kAccessError},
        {ETXTBSY, S::openExisting, m::kAccessError},
        {ENOTDIR, S::openExisting, m::kPathNotFound},
        {ELOOP, S::openExisting, m::kPathNotFound},
        {ENAMETOOLONG, S::openExisting, m::kBadFileName},
        {EMFILE, S::openExisting, m::kTooManyFiles},
        {ENFILE, S::openExisting, m::kTooManyFiles},
        {EAGAIN, S::openExisting, m::kPermissionDenied},
        {EOVERFLOW, S::openExisting, m::kTooManyFiles},  // anything else
        // The lock.
        {EAGAIN, S::lock, m::kPermissionDenied},
        {EACCES, S::lock, m::kPermissionDenied},
        {ENOLCK, S::lock, m::kTooManyFiles},
        // Creating, and opening the new file again.
        {ENOENT, S::create, m::kPathNotFound},
        {ENOTDIR, S::create, m::kPathNotFound},
        {ENOSPC, S::create, m::kTooManyFiles},
        {EDQUOT, S::create, m::kTooManyFiles},
        {EMFILE, S::create, m::kTooManyFiles},
        {EACCES, S::create, m::kAccessError},
        {EEXIST, S::create, m::kAccessError},
        {EOVERFLOW, S::create, m::kAccessError},  // anything else
        {ENOENT, S::reopen, m::kFileNotFound},
        {EMFILE, S::reopen, m::kTooManyFiles},
        // Writing, syncing and closing.
        {ENOSPC, S::write, m::kDiskFull},
        {EDQUOT, S::sync, m::kDiskFull},
        {ENOSPC, S::close, m::kDiskFull},
        {EFBIG, S::write, m::kDiskFull},
        {EAGAIN, S::write, m::kPermissionDenied},
        {EBADF, S::write, m::kAccessError},  // anything else
        {EPERM, S::close, m::kAccessError},
        {EIO, S::write, m::kDeviceFault},
        {EIO, S::sync, m::kDeviceFault},
        // Faults of the device, wherever they come.
        {EIO, S::openExisting, m::kDeviceIoError},
        {EIO, S::create, m::kDeviceIoError},
        {EROFS, S::openExisting, m::kPermissionDenied},
        {EROFS, S::create, m::kPermissionDenied},
        {EROFS, S::write, m::kPermissionDenied},
        {ENOMEDIUM, S::openExisting, m::kDiskNotReady},
        {EMEDIUMTYPE, S::create, m::kDiskMediaError},
        {ENXIO, S::openExisting, m::kDeviceUnavailable},
        {ENODEV, S::write, m::kDeviceUnavailable},
        {ENOMEM, S::openExisting, m::kOutOfMemory},
        {ENOMEM, S::write, m::kOutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strerrorname_np(c.error)) + " at step " +
                     std::to_string(static_cast<int>(c.step)));
        EXPECT_EQ(messageForError(c.error, c.step), c.expected);
    }
}

}  // namespace
}  // namespace obc
