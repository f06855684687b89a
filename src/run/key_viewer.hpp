#pragma once

#include <string>

#include "console/console.hpp"

namespace obc {

// --keys: what the program makes of each key typed, one line a key on its own screen, until Esc
// twice in a row, Ctrl-C or Ctrl-Break; for finding out what a strange terminal or a board's
// caller sends. Gives the exit status, 0.
int showKeys(Console& console);

// The line of one key result: its codes as the PC gives them (one, or NUL and the scan code) and
// the key's name, or the glyph it types.
std::string keyLine(const KeyResult& key);

}  // namespace obc
