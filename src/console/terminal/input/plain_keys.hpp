#pragma once

#include <string_view>

#include "console/keys.hpp"

namespace obc {

// In the plain mode, the keys a plain terminal has stand for the cursor keys where the program
// polls (the type selector), since a script or a terminal without cursor keys has no Up or Down:
// Space, + and n move to the next kind as Down does; Backspace, - and p to the previous one as Up
// does. Answers are read by waiting for keys, not by polling, so they keep these characters.
KeyResult plainSelectorKey(KeyResult key);

}  // namespace obc
