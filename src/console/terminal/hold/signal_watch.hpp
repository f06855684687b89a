#pragma once

#include <array>
#include <csignal>
#include <memory>
#include <string_view>
#include <vector>

namespace obc {

// The signals the terminal device acts on. Their handlers only record: the signal's number is
// written to a self-pipe, which the device's wait loop polls next to the terminal.
//
// Two things cannot wait for the loop. Crash signals and std::terminate are handled at once, on a
// stack of their own: the prebuilt terminal restore is written, then the signal takes its default
// course. The crash handlers that were in place before are not called (they are put back when the
// watch ends); the terminate handler before is. And an ending signal that comes while the program
// sits in a write to a terminal that does not read (see writeOut) does the same from its handler,
// so that it ends the program at once.
//
// A process's signals have one watch at a time: the handlers share one record of where to write.
class SignalWatch {
public:
    // Makes the self-pipe and arms the crash restore. Throws std::logic_error while another
    // SignalWatch exists, and std::system_error when the system refuses a handler.
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Starts recording every signal whose default action ends the process (but SIGXFSZ, left to
    // the caller's handling), and SIGTSTP, SIGCONT and SIGWINCH. A signal that was ignored at
    // start stays ignored. Throws std::system_error when the system refuses a handler.
    void watch();
    // Gives the watched signals their former handling back. Recorded ones stay to be taken.
    void unwatch();

    // The read end of the self-pipe, readable when a signal was recorded.
    int fd() const { return pipe_[0]; }
    // The signals recorded since the last call, in the order they came.
    std::vector<int> take();
    // How many SIGCONTs have come so far: one that comes while a stop is being prepared means
    // the stop is over before it began.
    static unsigned continues();
    // Whether `signal` is one that ends the process when it is not handled.
    static bool ends(int signal);

    // Writes `bytes` to the terminal on `fd`, as writeAll() does. An ending signal that comes
    // while the write waits for the terminal gives the terminal back from its handler and ends the
    // process; once one has come, a write waits only a moment for a terminal that does not read.
    static bool writeOut(int fd, std::string_view bytes);

private:
    struct Watched {
        int signal;
        struct sigaction before;
    };
    // Puts the handlers in place, signals blocked; the ones ignored at start stay ignored.
    void takeSignals();
    void armCrashRestore();
    void disarmCrashRestore();

    int pipe_[2] = {-1, -1};
    std::vector<Watched> watched_;  // empty while not watching
    std::array<struct sigaction, 5> crashBefore_{};
    std::size_t crashArmed_ = 0;  // how many crash handlers are in place
    bool terminateArmed_ = false;
    std::unique_ptr<char[]> crashStack_;
    stack_t stackBefore_{};
};

}  // namespace obc
