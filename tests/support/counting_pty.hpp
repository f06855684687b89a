#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_session.hpp"

namespace obc::test {

// A program in a pseudo-terminal of its own whose output is counted and searched but not
// emulated, so that the terminal can have any size (up to 65535 by 65535) at no cost to the
// test. The terminal answers nothing.
class CountingPty {
public:
    CountingPty(int rows, int columns, std::vector<std::string> environment,
                std::string program = OBC_APPGEN_PATH);
    ~CountingPty();  // kills the program if it still runs
    CountingPty(const CountingPty&) = delete;
    CountingPty& operator=(const CountingPty&) = delete;

    pid_t pid() const { return pid_; }
    void press(std::string_view bytes);
    // A new window size, with the SIGWINCH the kernel sends for it.
    void resize(int rows, int columns);

    // Reads output until `text` has come since the last mark(); false if not within `timeout`.
    bool waitFor(std::string_view text, Millis timeout = kPatience);
    // Reads output until the program has sent nothing for `quiet`.
    void waitForQuiet(Millis quiet, Millis timeout = kPatience);
    // Starts counting and searching anew from here.
    void mark();
    std::size_t bytesSinceMark() const { return sinceMark_; }
    std::size_t bytes() const { return total_; }
    // When the text waited for last came.
    Clock::time_point foundAt() const { return foundAt_; }
    // Waits for the program to end; nothing if it did not in time.
    std::optional<ChildStatus> waitForEnd(Millis timeout = kPatience);

private:
    void pump(Millis timeout);

    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::size_t total_ = 0;
    std::size_t sinceMark_ = 0;
    std::string recent_;  // the output since the mark, its last part only
    Clock::time_point foundAt_;
};

}  // namespace obc::test
