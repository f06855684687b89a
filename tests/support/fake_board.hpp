#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_session.hpp"
#include "support/vterm_screen.hpp"

namespace obc::test {

// The lines of a DOOR32.SYS for a telnet caller on the socket `handle`.
std::vector<std::string> door32Lines(int handle, const std::string& realName,
                                     const std::string& alias, int minutesLeft = 45);
// A drop file's bytes: the lines, each ended by CR LF.
std::string dropFileBytes(const std::vector<std::string>& lines);

// A caller's BBS terminal at the far end of a telnet socket: what comes in is read as telnet
// (commands answered as a client does: DO ECHO, DO SGA), the data as code page 437 (or as UTF-8,
// as telnet in a Linux terminal reads it), and shown by libvterm, which answers the door's
// questions (the cursor position report gives its size). It wraps as a BBS terminal does:
// writing its last cell scrolls it (Wrap::immediate).
class CallerTerminal {
public:
    CallerTerminal(int socket, int rows, int columns, bool utf8 = false);

    // Reads what the door sent, waiting up to `timeout` for the first of it; false once the door
    // closed the socket or ended. Once the caller has stopped reading, it only waits.
    bool pump(std::chrono::milliseconds timeout);
    // From now on nothing more is read: what the door sends stays in the socket.
    void stopReading() { reading_ = false; }
    void send(std::string_view bytes);
    // Sends what the socket takes now, without waiting; the rest is dropped.
    void sendNow(std::string_view bytes);
    // The terminal's answers go out `delay` after the question came, as over a slow line.
    void delayReplies(std::chrono::milliseconds delay) { replyDelay_ = delay; }
    const VtermScreen& screen() const { return screen_; }
    // Every byte the door sent, telnet's own included.
    const std::string& received() const { return received_; }
    // The telnet commands the door sent (IAC and what follows), in order.
    const std::string& commands() const { return commands_; }

private:
    void take(std::string_view bytes);

    int socket_;
    bool utf8_;
    VtermScreen screen_;
    std::string received_;
    std::string commands_;
    std::string pendingCommand_;
    bool reading_ = true;
    std::chrono::milliseconds replyDelay_{0};
    // Answers held back by the delay, with the time each is due.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> heldReplies_;
};

// A board that starts the door for one caller on a socket: the drop file written into a node
// folder of a scratch board, the door started in the board's folder with the other end of a
// socket pair as its handle, no controlling terminal, and the caller's terminal on this end.
class FakeBoard {
public:
    struct Options {
        std::string realName = "John Doe";
        std::string alias = "Sir Jd";
        int minutesLeft = 45;
        std::vector<std::string> arguments = {};  // after --door FILE
        std::filesystem::path boardFolder = {};   // empty: a scratch folder of its own
        // The drop file's lines, in place of a DOOR32.SYS; "@" stands for the socket's handle.
        std::vector<std::string> dropFile = {};
        // The send and receive buffers of both ends of the socket, in bytes; 0: the system's.
        int socketBuffer = 0;
        // The caller's terminal.
        int rows = 30;
        int columns = 80;
        // The caller's terminal reads UTF-8.
        bool utf8Terminal = false;
        // The board listens on a port of the loopback for the door to connect to (--board-port),
        // as ENiGMA's socket doors do, and hands over no handle.
        bool boardPort = false;
    };

    explicit FakeBoard(Options options);
    FakeBoard() : FakeBoard(Options{}) {}
    ~FakeBoard();  // kills the door if it still runs
    FakeBoard(const FakeBoard&) = delete;
    FakeBoard& operator=(const FakeBoard&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path spool() const { return folder_ / "applications"; }
    CallerTerminal& caller() { return *caller_; }
    pid_t pid() const { return pid_; }

    // Waits until the caller's screen shows `text` at row and column (from 0), reading meanwhile.
    bool waitForText(int row, int column, std::string_view text, Millis timeout = kPatience);
    bool waitUntil(const std::function<bool()>& condition, Millis timeout = kPatience);
    // Types a text one character at a time, as a caller does, then the Enter key (CR NUL, as
    // telnet sends it).
    void typeLine(std::string_view text);
    // Sends bytes on the caller's end as they are, waiting while the door does not take them; false
    // once the door has gone. Safe from a thread of its own while the board waits.
    bool sendAll(std::string_view bytes) const;
    // The caller hangs up: the board's end of the socket is closed.
    void hangUp();
    // Waits for the door to end, reading the socket meanwhile and to its end after.
    std::optional<ChildStatus> waitForEnd(Millis timeout = kPatience);
    const std::string& standardError();
    // The lines of door.log.
    std::vector<std::string> logLines() const;

private:
    std::unique_ptr<ScratchDir> scratch_;
    std::filesystem::path folder_;
    int board_ = -1;  // the board's end of the socket
    std::optional<CallerTerminal> caller_;
    pid_t pid_ = -1;
    int stderrPipe_ = -1;
    std::string stderr_;
    std::optional<ChildStatus> final_;
};

}  // namespace obc::test
