#include "door/windows/winsock_connection.hpp"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace obc {
namespace {

// The longest single wait in select(), in microseconds: a timeval holds a long of seconds.
constexpr long long kLongestWait = 1'000'000LL * 60 * 60;

// ioctlsocket's command for the blocking mode, which its header spells as an unsigned value.
const long kBlockingMode = static_cast<long>(FIONBIO);

timeval waitUntil(WinsockConnection::Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    const long long micros = std::clamp<long long>(left.count(), 0, kLongestWait);
    return {static_cast<long>(micros / 1'000'000), static_cast<long>(micros % 1'000'000)};
}

}  // namespace

WinsockSession::WinsockSession() {
    WSADATA data{};
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        throw std::runtime_error("cannot start Winsock: error " + std::to_string(error));
    }
}

WinsockSession::~WinsockSession() {
    WSACleanup();
}

bool WinsockConnection::isConnectedSocket(std::uintptr_t handle) {
    const auto socket = static_cast<SOCKET>(handle);
    int type = 0;
    int size = sizeof type;
    if (getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size) != 0 ||
        type != SOCK_STREAM) {
        return false;
    }
    sockaddr_storage peer{};
    int peerSize = sizeof peer;
    return getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0;
}

// Non-blocking while the door has it: a send that would wait says so, and the wait is select()'s,
// with its deadline.
WinsockConnection::WinsockConnection(SOCKET socket) : socket_(socket) {
    u_long nonBlocking = 1;
    (void)ioctlsocket(socket_, kBlockingMode, &nonBlocking);
}

WinsockConnection::~WinsockConnection() {
    u_long blocking = 0;
    (void)ioctlsocket(socket_, kBlockingMode, &blocking);
}

WinsockConnection::End WinsockConnection::write(std::string_view& bytes,
                                                std::optional<Deadline> deadline) {
    while (!bytes.empty()) {
        const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
        const int sent = send(socket_, bytes.data(), size, 0);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        const int error = sent == 0 ? WSAECONNABORTED : WSAGetLastError();
        if (error != WSAEWOULDBLOCK) {
            return endOfError(error);
        }
        if (!waitFor(true, deadline)) {
            return End::timedOut;
        }
    }
    return End::done;
}

WinsockConnection::Read WinsockConnection::read(std::span<char> buffer,
                                                std::optional<Deadline> deadline) {
    for (;;) {
        const int size = static_cast<int>(std::min<std::size_t>(buffer.size(), INT_MAX));
        const int got = recv(socket_, buffer.data(), size, 0);
        if (got > 0) {
            return {End::done, static_cast<std::size_t>(got)};
        }
        if (got == 0) {
            return {End::hungUp, 0};  // the caller closed the connection
        }
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK) {
            return {endOfError(error), 0};
        }
        if (!waitFor(false, deadline)) {
            return {End::timedOut, 0};
        }
    }
}

// What waits to be read is only looked at: a close shows as nothing to read. The look is made ten
// times a second, as select() would end at once while keys wait.
void WinsockConnection::holdOpen(std::chrono::milliseconds pause) {
    const Deadline until = std::chrono::steady_clock::now() + pause;
    constexpr auto kLook = std::chrono::milliseconds(100);
    for (auto now = std::chrono::steady_clock::now(); now < until;
         now = std::chrono::steady_clock::now()) {
        char byte = 0;
        const int got = recv(socket_, &byte, 1, MSG_PEEK);
        if (got == 0 || (got < 0 && WSAGetLastError() != WSAEWOULDBLOCK)) {
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        Sleep(static_cast<DWORD>(std::min(left, kLook).count()) + 1);
    }
}

bool WinsockConnection::waitFor(bool writable, std::optional<Deadline> deadline) {
    for (;;) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(socket_, &ready);
        fd_set broken;
        FD_ZERO(&broken);
        FD_SET(socket_, &broken);
        timeval wait{};
        if (deadline) {
            wait = waitUntil(*deadline);
        }
        const int found = select(0, writable ? nullptr : &ready, writable ? &ready : nullptr,
                                 &broken, deadline ? &wait : nullptr);
        if (found != 0) {
            return true;  // ready, or broken: the next call says which
        }
        if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            return false;
        }
    }
}

// A connection reset, aborted or shut down is the caller hanging up; anything else a failure.
WinsockConnection::End WinsockConnection::endOfError(int error) {
    error_ = error;
    switch (error) {
        case WSAECONNRESET:
        case WSAECONNABORTED:
        case WSAESHUTDOWN:
        case WSAENETRESET:
        case WSAENOTCONN:
            return End::hungUp;
        default:
            return End::failed;
    }
}

}  // namespace obc
