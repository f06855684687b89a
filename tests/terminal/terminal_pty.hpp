#pragma once

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <poll.h>
#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace obc::test {

// A pseudo-terminal for a device under test: the device gets the slave end; the test types into
// the master end and reads back what the device sent. The user's terminal is never touched.
class TerminalPty {
public:
    explicit TerminalPty(int rows = 30, int columns = 80) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            throw std::runtime_error("openpty failed");
        }
    }
    ~TerminalPty() {
        ::close(slave_);
        hangUp();
    }
    TerminalPty(const TerminalPty&) = delete;
    TerminalPty& operator=(const TerminalPty&) = delete;

    int slave() const { return slave_; }
    termios modes() const {
        termios modes{};
        ::tcgetattr(slave_, &modes);
        return modes;
    }

    void type(std::string_view bytes) const {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("typing into the pty failed");
        }
    }
    void resize(int rows, int columns) const {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(master_, TIOCSWINSZ, &size);
    }
    void hangUp() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

    // Reads what the device sent until `marker` stands in what came since the last mark(), for 10
    // seconds at most; returns what came since the last mark().
    std::string readUntil(std::string_view marker) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (since().find(marker) == std::string::npos &&
               std::chrono::steady_clock::now() < giveUp) {
            pollfd readable{master_, POLLIN, 0};
            if (::poll(&readable, 1, 100) > 0) {
                char bytes[4096];
                const ssize_t got = ::read(master_, bytes, sizeof bytes);
                if (got <= 0) {
                    break;
                }
                received_.append(bytes, static_cast<std::size_t>(got));
            }
        }
        return since();
    }
    // Starts a new stretch of output for readUntil().
    void mark() { marked_ = received_.size(); }

private:
    std::string since() const { return received_.substr(marked_); }

    int master_ = -1;
    int slave_ = -1;
    std::string received_;
    std::size_t marked_ = 0;
};

// Whether `parts` stand in `text` in this order.
inline bool inOrder(std::string_view text, std::initializer_list<std::string_view> parts) {
    std::size_t from = 0;
    for (std::string_view part : parts) {
        const std::size_t at = text.find(part, from);
        if (at == std::string_view::npos) {
            return false;
        }
        from = at + part.size();
    }
    return true;
}

inline bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

}  // namespace obc::test
