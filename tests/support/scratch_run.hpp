#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "process/standard_streams.hpp"
#include "support/scratch_dir.hpp"

namespace obc::test {

// Where a whole run of a test goes: the current directory a scratch folder of its own (the
// application file lands there and is removed with it), the standard streams to /dev/null.
// The test's own directory comes back at the end.
class ScratchRun {
public:
    ScratchRun() : home_(std::filesystem::current_path()) {
        std::filesystem::current_path(scratch_.path());
        streams.outputFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        streams.errorFd = streams.outputFd;
    }
    ~ScratchRun() {
        std::filesystem::current_path(home_);
        ::close(streams.outputFd);
    }
    ScratchRun(const ScratchRun&) = delete;
    ScratchRun& operator=(const ScratchRun&) = delete;

    StandardStreams streams;

private:
    ScratchDir scratch_;
    std::filesystem::path home_;
};

}  // namespace obc::test
