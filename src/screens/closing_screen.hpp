#pragma once

#include <string_view>

#include "console/console.hpp"

namespace obc {

// The last picture of a completed run: the credits fade five times, then where to send the
// application and the name it was saved under; held 5 seconds or until a key goes down.
void showClosingScreen(Console& console, std::string_view cutInitials);

}  // namespace obc
