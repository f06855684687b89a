#pragma once

#include <cstdint>

namespace obc {

// A folder the platform holds open (on POSIX a directory's descriptor), in which a file writer
// takes its path: the folder opened stays the one written in, whatever its name comes to lead
// to meanwhile. It does not own what it names. None: the path is taken as it is.
class FolderHandle {
public:
    FolderHandle() = default;
    explicit FolderHandle(std::intptr_t native) : native_(native) {}

    bool held() const { return native_ != kNone; }
    // The platform's own value: a descriptor on POSIX.
    std::intptr_t native() const { return native_; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t native_ = kNone;
};

}  // namespace obc
