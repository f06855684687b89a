#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/scratch_dir.hpp"
#include "support/vterm_screen.hpp"

namespace obc::test {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The bytes that common terminals send for the keys the tests press.
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kCtrlC = "\x03";
}  // namespace keys

// How long a test waits for something the program should do soon. Generous, for loaded machines:
// a test that passes never waits this long.
inline constexpr Millis kPatience = 20s;

// A child's end or stop as waitpid reports it.
struct ChildStatus {
    int raw = 0;
    rusage usage{};  // what the program used up to this report

    bool exited() const;
    int exitCode() const;
    bool signalled() const;
    int termSignal() const;
    bool stopped() const;
    int stopSignal() const;
    // "exit status 0", "killed by SIGTERM", "stopped by SIGSTOP", for test messages.
    std::string describe() const;
};

// The environment a person's terminal session gives a program: an xterm-like terminal, UTF-8.
std::vector<std::string> terminalEnvironment(const std::filesystem::path& home);

struct SessionOptions {
    std::string program = OBC_APPGEN_PATH;
    std::vector<std::string> arguments;  // after the program's name
    // "NAME=value" entries; empty: terminalEnvironment() of the working directory.
    std::vector<std::string> environment;
    // Empty: a scratch directory of the session's own.
    std::filesystem::path workingDirectory;
    int rows = 30;
    int columns = 80;
    // Standard output and error to pipes of their own instead of the terminal.
    bool separateOutputStreams = false;
    // Not empty: standard output to this file (created or emptied) instead of the terminal or its
    // pipe, as a shell's "> file" does.
    std::filesystem::path standardOutputFile;
    // Signals the program starts with ignored, as a shell's "trap '' SIG" or nohup leaves them.
    std::vector<int> ignoredSignals;
    // Not 0: the largest file the program may write, in bytes, as "ulimit -f" sets it.
    rlim_t fileSizeLimit = 0;
    // The terminal reads code page 437, as a PC's or a BBS terminal does: the program's output
    // goes to the emulator through a code page 437 decoder (control bytes stay controls).
    bool cp437Terminal = false;
    // How the terminal wraps after its last column: a BBS terminal moves on at once.
    Wrap wrap = Wrap::deferred;
    // The terminal takes a request to grow (CSI 8 ; rows ; columns t) as konsole does, and as
    // a terminal whose window manager refuses its window a new size may: the pty takes the size
    // asked for at once (the program gets its SIGWINCH), while the window, the emulator here,
    // keeps its rows.
    bool growsPtyOnly = false;
    // Not empty: what the terminal answers to a BBS terminal's feature query (CSI < c), which
    // the emulator does not know.
    std::string featureAnswer;
};

// Whether the process waits to write now, as the kernel reports it: in a write() system call, or
// in a ppoll() for room to write.
bool waitsToWrite(pid_t pid);

// A program running in a pseudo-terminal of its own, as in a person's terminal window: it is the
// leader of a new session whose controlling terminal is the pty, so that /dev/tty, SIGWINCH and
// hang-ups reach it as they would there. Whatever it writes is read through a terminal emulator,
// which also answers the program's queries as a terminal would. Every wait reads the program's
// output while it waits, so the program never blocks on a full pty.
class PtySession {
public:
    explicit PtySession(SessionOptions options = {});
    ~PtySession();  // kills the program if it still runs
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    const std::filesystem::path& workingDirectory() const { return cwd_; }

    // Input. press() sends one key's bytes at once, as a keyboard does; type() sends a text one
    // character at a time with a short gap, as a person types.
    void press(std::string_view keyBytes);
    void type(std::string_view text, Millis gap = 15ms);
    // Sends many bytes as a terminal sends a paste: as fast as the pty takes them, reading the
    // program's output while the pty is full.
    void flood(std::string_view bytes);
    // Reads output for a while, as a person who waits between keys.
    void idle(Millis time);

    // Outside events.
    void sendSignal(int signal);
    // A new window size: the kernel tells the foreground process group by SIGWINCH.
    void resize(int rows, int columns);
    // The same for the program, while the emulator keeps its size: for sizes too large to emulate
    // (what the program draws beyond the emulator's edges is cut off there).
    void resizeTerminalOnly(int rows, int columns);
    bool ended() const { return reaped_; }
    // Closes the terminal's side of the pty, as a closed window does: the program is hung up.
    void hangUp();
    // A terminal that stops reading the program's output (a hung emulator, a stalled link): once
    // its buffer is full, the program's writes block. Waits still wait, but read nothing.
    void stallOutput(bool stalled);
    // Whether the program waits to write now, as the kernel reports it: in a write() system call,
    // or in a ppoll() for room to write.
    bool blockedInWrite() const;
    // Whether the kernel tells this process which system call the program is in.
    bool systemCallsVisible() const;
    // Whether a signal sent to the program waits to be delivered (its handler has not run yet).
    bool signalPending() const;

    // The screen as the emulator shows it; rows and columns count from 0 on the whole terminal.
    std::string textAt(int row, int column, int length) const;  // UTF-8
    std::string rowText(int row) const;                         // without trailing blanks
    // Where a text stands on the screen (within one row), if it does.
    std::optional<std::pair<int, int>> find(std::string_view text) const;
    bool shows(std::string_view text) const;
    bool showsAnything() const;
    std::string screenDump() const;  // every row that is not blank, for failure messages
    bool altScreen() const;
    // The emulator itself, for colours, the cursor and the pen.
    const VtermScreen& screen() const { return *screen_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // Every byte the program sent to the terminal so far.
    const std::string& output() const { return output_; }
    const std::string& standardOutput() const { return stdout_; }
    const std::string& standardError() const { return stderr_; }
    // Each read of the program's output: when it arrived and how many bytes it held.
    struct Chunk {
        Clock::time_point at;
        std::size_t bytes;
    };
    const std::vector<Chunk>& chunks() const { return chunks_; }
    Clock::time_point startedAt() const { return startedAt_; }

    // Waits until the condition holds, reading output meanwhile; false if it did not in time.
    bool waitUntil(const std::function<bool()>& condition, Millis timeout = kPatience);
    bool waitForText(int row, int column, std::string_view text, Millis timeout = kPatience);
    // Waits for the program to end; nothing if it did not in time. Reads what it left behind.
    std::optional<ChildStatus> waitForEnd(Millis timeout = kPatience);
    // Waits for the program to stop (or end); nothing if it did neither in time.
    std::optional<ChildStatus> waitForStop(Millis timeout = kPatience);

    // The terminal's modes now, and as they were before the program started.
    termios modes() const;
    const termios& modesAtStart() const { return modesAtStart_; }
    // What the program left changed on the terminal: termios not as before, the alternate screen
    // still on, the shell's line on the normal screen gone, the cursor hidden, SGR attributes left
    // on. Empty when the terminal was given back whole.
    std::vector<std::string> terminalLeftChanged() const;
    // The termios part of the above alone: what a terminal that reads nothing can be given back.
    std::vector<std::string> modesLeftChanged() const;

private:
    void start(const SessionOptions& options);
    // Reads whatever the program wrote, waiting up to `timeout` for the first of it.
    void pump(Millis timeout);
    void readTerminal(Clock::time_point at);
    // Resizes the pty alone as a request to grow in the output since the last one asks.
    void growPtyAsAsked();
    void readPipe(int& fd, std::string& into);
    void answerQueries();
    std::optional<ChildStatus> reap(int flags);
    std::optional<ChildStatus> waitForStatus(int flags, Millis timeout);

    std::unique_ptr<ScratchDir> scratch_;
    std::filesystem::path cwd_;
    std::unique_ptr<VtermScreen> screen_;
    bool growsPtyOnly_ = false;
    std::size_t grownFrom_ = 0;  // where in the output to look for the next request
    int master_ = -1;
    bool masterEnded_ = false;
    bool stalled_ = false;
    int slave_ = -1;  // kept open to read the modes after the program ended
    int stdoutPipe_ = -1;
    int stderrPipe_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::optional<ChildStatus> final_;
    int rows_;
    int columns_;
    bool cp437Terminal_;
    std::string featureAnswer_;
    termios modesAtStart_{};
    Clock::time_point startedAt_;
    std::string output_;
    std::vector<Chunk> chunks_;
    std::string stdout_;
    std::string stderr_;
};

// The result of a program run with no controlling terminal at all.
struct DetachedRun {
    std::optional<ChildStatus> status;  // nothing if it did not end in time (it was killed)
    std::string standardOutput;
    std::string standardError;
};

// Runs a program in a new session with no controlling terminal, standard input from /dev/null and
// standard output and error to pipes.
DetachedRun runWithoutTerminal(const std::vector<std::string>& arguments,
                               const std::string& program = OBC_APPGEN_PATH,
                               Millis timeout = kPatience);

}  // namespace obc::test
