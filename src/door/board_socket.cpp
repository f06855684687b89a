#include "door/board_socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "process/fd_io.hpp"

namespace obc {
namespace {

// A socket connected to `address`, or -1 with errno set.
int connectedTo(const sockaddr* address, socklen_t length) {
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (retried([&] { return ::connect(fd, address, length); }) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

int connectToBoard(int port) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(static_cast<std::uint16_t>(port));
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int fd = connectedTo(reinterpret_cast<const sockaddr*>(&v4), sizeof v4);
    if (fd < 0) {
        sockaddr_in6 v6{};
        v6.sin6_family = AF_INET6;
        v6.sin6_port = v4.sin_port;
        v6.sin6_addr = in6addr_loopback;
        fd = connectedTo(reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
    }
    if (fd < 0) {
        throw std::runtime_error("cannot connect to the board's port " + std::to_string(port) +
                                 " on the loopback: " + std::strerror(errno));
    }
    return fd;
}

}  // namespace obc
