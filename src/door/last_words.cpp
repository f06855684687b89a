#include "door/last_words.hpp"

#include <poll.h>
#include <termios.h>

namespace obc {

std::string lastWordsLine(int fd, std::string_view notice) {
    termios modes{};
    const bool lineFeedMapped = ::tcgetattr(fd, &modes) == 0 && (modes.c_oflag & OPOST) != 0 &&
                                (modes.c_oflag & ONLCR) != 0;
    return std::string(notice) + (lineFeedMapped ? "\n" : "\r\n");
}

void holdLastWords(int fd, std::chrono::milliseconds pause) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + pause;
    for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
        // No events asked for: only a hang-up or an error ends the wait early.
        pollfd watched{fd, 0, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        if (::poll(&watched, 1, static_cast<int>(left.count())) > 0) {
            return;
        }
    }
}

}  // namespace obc
