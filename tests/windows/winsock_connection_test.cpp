/*
 * Tests WinsockConnection on the door's end of a real loopback connection, with the test playing
 * the caller on the other end. CallerPair makes a fresh pair of sockets for each test. Reads and
 * writes are given an absolute deadline and answer with an End: done, timedOut or hungUp.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/windows/winsock_connection.hpp"
#include "windows/support/caller_pair.hpp"

namespace obc {
namespace {

using namespace std::chrono_literals;
using End = WinsockConnection::End;

TEST_F(CallerPair, OnlyAConnectedStreamSocketIsTheCaller) {
    EXPECT_TRUE(WinsockConnection::isConnectedSocket(door_));
    EXPECT_FALSE(WinsockConnection::isConnectedSocket(listener_));  // listening, no peer
    const SOCKET datagram = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    EXPECT_FALSE(WinsockConnection::isConnectedSocket(datagram));
    closesocket(datagram);
    EXPECT_FALSE(WinsockConnection::isConnectedSocket(std::uintptr_t{0x7ff0}));  // no handle
}

TEST_F(CallerPair, BytesGoBothWaysWhole) {
    WinsockConnection connection(door_);
    // write() moves this view past the bytes it has sent, so an empty view means all were taken.
    // The two 0xFF bytes, telnet's IAC, are to arrive as they are, not doubled.
    std::string_view hello = "\x1b[2J\xff\xff hello";
    EXPECT_EQ(connection.write(hello, std::chrono::steady_clock::now() + 1s), End::done);
    EXPECT_TRUE(hello.empty());
    EXPECT_EQ(callerReads(10), std::string("\x1b[2J\xff\xff hello", 10));
    ASSERT_EQ(send(caller_, "JD\r", 3, 0), 3);
    std::array<char, 16> buffer{};
    const WinsockConnection::Read read =
        connection.read(buffer, std::chrono::steady_clock::now() + 2s);
    EXPECT_EQ(read.end, End::done);
    EXPECT_EQ(std::string_view(buffer.data(), read.size), "JD\r");
}

TEST_F(CallerPair, AReadWithNothingTypedEndsAtItsDeadline) {
    WinsockConnection connection(door_);
    std::array<char, 16> buffer{};
    const auto start = std::chrono::steady_clock::now();
    const WinsockConnection::Read read = connection.read(buffer, start + 200ms);
    EXPECT_EQ(read.end, End::timedOut);
    EXPECT_EQ(read.size, 0u);
    // Ten milliseconds under the deadline are allowed for coarse timers.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
}

// A caller who stops reading: the write stops at its deadline with what is left kept, and goes
// on from there once the caller reads again.
TEST_F(CallerPair, AWriteTheCallerDoesNotTakeEndsAtItsDeadlineAndGoesOnLater) {
    WinsockConnection connection(door_);
    // Eight megabytes are meant to be more than the socket buffers take while the caller reads
    // nothing. The view below points into this string, which must outlive it.
    const std::string picture(8 * 1024 * 1024, 'x');
    std::string_view left = picture;
    EXPECT_EQ(connection.write(left, std::chrono::steady_clock::now() + 300ms), End::timedOut);
    ASSERT_FALSE(left.empty());
    const std::size_t sent = picture.size() - left.size();
    EXPECT_GT(sent, 0u);
    // Taking exactly what was sent empties the connection and makes room for the second write.
    EXPECT_EQ(callerReads(sent).size(), sent);
    (void)connection.write(left, std::chrono::steady_clock::now() + 300ms);
    // The right side is the earlier length of left, so this asks for some progress, not for the
    // whole rest; the second write may time out too.
    EXPECT_LT(left.size(), picture.size() - sent);
}

TEST_F(CallerPair, ACallerWhoClosesHasHungUp) {
    WinsockConnection connection(door_);
    // Leaving INVALID_SOCKET behind keeps TearDown from closing the same handle again.
    closesocket(std::exchange(caller_, INVALID_SOCKET));
    std::array<char, 16> buffer{};
    EXPECT_EQ(connection.read(buffer, std::chrono::steady_clock::now() + 2s).end, End::hungUp);
}

TEST_F(CallerPair, ACallerWhoResetsHasHungUpForTheWriter) {
    WinsockConnection connection(door_);
    const linger abort{1, 0};  // closed with a reset, as a dropped modem line is told
    setsockopt(caller_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    closesocket(std::exchange(caller_, INVALID_SOCKET));
    Sleep(100);
    std::string_view bytes = "more";
    End end = End::done;
    // A write may still succeed before the reset is noticed, so it is tried up to ten times. The
    // view is refilled each time because write() uses it up.
    for (int i = 0; i < 10 && end == End::done; ++i) {
        bytes = "more";
        end = connection.write(bytes, std::chrono::steady_clock::now() + 1s);
        Sleep(20);
    }
    EXPECT_EQ(end, End::hungUp);
}

}  // namespace
}  // namespace obc
