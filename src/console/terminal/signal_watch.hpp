#pragma once

#include <array>
#include <csignal>
#include <memory>
#include <vector>

namespace obc {

// The signals the terminal device acts on. Their handlers only record: the signal's number is
// written to a self-pipe, which the device's wait loop polls next to the terminal.
//
// Crash signals and std::terminate are handled at once instead, on a stack of their own: the
// prebuilt terminal restore is written, then the signal takes its default course.
class SignalWatch {
public:
    // Ending, suspending, resuming and resizing: recorded while watching.
    static constexpr std::array<int, 7> kWatched{SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,
                                                 SIGTSTP, SIGCONT, SIGWINCH};

    // Makes the self-pipe and arms the crash restore.
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Starts recording the watched signals (a signal that was ignored at start stays ignored).
    void watch();
    // Gives the watched signals their former handling back. Recorded ones stay to be taken.
    void unwatch();
    bool watching() const { return watching_; }

    // The read end of the self-pipe, readable when a signal was recorded.
    int fd() const { return pipe_[0]; }
    // The signals recorded since the last call, in the order they came.
    std::vector<int> take();

    // Ends the process by `signal` as its default handling does. Does not return.
    [[noreturn]] static void endBy(int signal);

private:
    void armCrashRestore();
    void disarmCrashRestore();

    int pipe_[2] = {-1, -1};
    bool watching_ = false;
    std::array<struct sigaction, kWatched.size()> watchedBefore_{};
    std::array<struct sigaction, 5> crashBefore_{};
    std::unique_ptr<char[]> crashStack_;
    stack_t stackBefore_{};
};

}  // namespace obc
