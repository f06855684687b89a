#pragma once

#include <winsock2.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace obc {

// Winsock taken for as long as the object lives (WSAStartup and WSACleanup).
class WinsockSession {
public:
    // Throws std::runtime_error with Winsock's reason when it cannot start.
    WinsockSession();
    ~WinsockSession();
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
};

// The caller's connection on a Windows board: the stream socket a DOOR32.SYS of comm type 2 hands
// over by its handle. Every wait has a deadline: a caller who stops reading or typing never holds
// the door beyond it. The socket stays the board's: it is not closed here, and it is left
// blocking again at the end, as boards hand it over.
class WinsockConnection {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    enum class End {
        done,      // all was written, or something was read
        timedOut,  // the deadline passed first
        hungUp,    // the caller has gone: closed, reset or aborted
        failed,    // any other error (error())
    };

    struct Read {
        End end = End::done;
        std::size_t size = 0;
    };

    // Whether `handle` names an open, connected stream socket in this process.
    static bool isConnectedSocket(std::uintptr_t handle);

    explicit WinsockConnection(SOCKET socket);
    ~WinsockConnection();
    WinsockConnection(const WinsockConnection&) = delete;
    WinsockConnection& operator=(const WinsockConnection&) = delete;

    // Sends `bytes`, waiting for room until `deadline` at most (nothing: for ever); what is sent is
    // taken off the front of `bytes`, so that a write that timed out can go on.
    End write(std::string_view& bytes, std::optional<Deadline> deadline);
    // Waits until something can be read or `deadline` passes, and reads what there is.
    Read read(std::span<char> buffer, std::optional<Deadline> deadline);
    // Waits `pause`, ending early when the caller hangs up; nothing is read.
    void holdOpen(std::chrono::milliseconds pause);
    // The Winsock error of the latest write or read that failed.
    int error() const { return error_; }

private:
    // Waits for the socket to be writable (or readable); false when the deadline passed first.
    bool waitFor(bool writable, std::optional<Deadline> deadline);
    End endOfError(int error);

    SOCKET socket_;
    int error_ = 0;
};

}  // namespace obc
