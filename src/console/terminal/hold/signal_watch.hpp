#pragma once

#include <array>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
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
// waits in a write to a terminal that does not read (see writeUntil) does the same from its
// handler, so that it ends the program at once, unless ends in writes are left to the loop
// (endInWrites).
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

    // How a write to the terminal ended.
    enum class WriteEnd {
        written,
        failed,    // refused: errno is the write's own error
        timedOut,  // the deadline came first
        ending,    // an ending signal came, and the terminal took no more within a moment
    };
    using Deadline = std::chrono::steady_clock::time_point;

    // Writes `bytes` to the terminal on `fd` without ever blocking in write(), taking what was
    // written off their front: while the terminal
    // takes no more, waits for room until `deadline` (nothing: no limit). A signal that comes
    // meanwhile is recorded for the loop as always; once an ending one has come, the write waits
    // only a moment more for a terminal that does not read. Where ends in writes are left to the
    // handler (see endInWrites), an ending signal that comes during the wait gives the terminal
    // back from its handler and ends the process at once.
    static WriteEnd writeUntil(int fd, std::string_view& bytes, std::optional<Deadline> deadline);
    // The same, without a deadline: true when all was written.
    static bool writeOut(int fd, std::string_view bytes);
    // The same, waiting only a moment in all: for a terminal that has stopped reading.
    static bool writeHurried(int fd, std::string_view bytes);
    // Whether an ending signal that comes while a write waits ends the process from its handler
    // (true, the default: a program that ends by the signal anyway), or is only recorded and acted
    // on once the write is over (false: a door, which logs its end first).
    void endInWrites(bool fromHandler);

private:
    struct Watched {
        int signal;
        struct sigaction before;
    };
    // Waits until the terminal may take more, the deadline or a signal: `written` to go on, or
    // how the write ends.
    static WriteEnd waitForRoom(int fd, std::optional<Deadline> deadline);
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
