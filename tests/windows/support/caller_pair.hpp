#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "door/windows/winsock_connection.hpp"

namespace obc {

// A board's side and the door's side of one caller's connection, over the loopback: what a
// Windows board holds once its telnet server has accepted a caller.
class CallerPair : public testing::Test {
protected:
    void SetUp() override {
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(listener_, INVALID_SOCKET);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener_, 1), 0);
        int size = sizeof address;
        ASSERT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size), 0);
        caller_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_EQ(connect(caller_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        door_ = accept(listener_, nullptr, nullptr);
        ASSERT_NE(door_, INVALID_SOCKET);
    }

    void TearDown() override {
        for (SOCKET s : {caller_, door_, listener_}) {
            if (s != INVALID_SOCKET) {
                closesocket(s);
            }
        }
    }

    // What the caller has been sent, `size` bytes or as many as came before the door closed.
    std::string callerReads(std::size_t size) {
        std::string got(size, '\0');
        std::size_t have = 0;
        while (have < size) {
            const int n = recv(caller_, got.data() + have, static_cast<int>(size - have), 0);
            if (n <= 0) {
                break;
            }
            have += static_cast<std::size_t>(n);
        }
        got.resize(have);
        return got;
    }

    // What the caller is sent until `wanted` has come, or two seconds have passed.
    std::string callerReadsUntil(std::string_view wanted) {
        std::string got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (got.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < until) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(caller_, &ready);
            timeval wait{0, 50'000};
            if (select(0, &ready, nullptr, nullptr, &wait) > 0) {
                char chunk[4096];
                const int n = recv(caller_, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    break;
                }
                got.append(chunk, static_cast<std::size_t>(n));
            }
        }
        return got;
    }

    WinsockSession session_;
    SOCKET listener_ = INVALID_SOCKET;
    SOCKET caller_ = INVALID_SOCKET;
    SOCKET door_ = INVALID_SOCKET;
};

}  // namespace obc
