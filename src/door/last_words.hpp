#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace obc {

// How long the door's last words stay on the caller's screen before the board takes it back.
inline constexpr std::chrono::milliseconds kLastWordsPause{3000};

// The notice as one line for `fd`: ended in CR LF as the caller receives it, whether or not the
// terminal's output modes turn a line feed into CR LF on the way.
std::string lastWordsLine(int fd, std::string_view notice);

// Keeps the door's last words readable: waits `pause`, ending early when the connection hangs
// up. Keys typed meanwhile are left for the board.
void holdLastWords(int fd, std::chrono::milliseconds pause = kLastWordsPause);

}  // namespace obc
