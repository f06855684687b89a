#pragma once

#include "console/console.hpp"
#include "record/saved_file.hpp"

namespace obc {

// The last picture of a completed run: the credits fade five times, then where to send the
// application and the name it was saved under; held 5 seconds or until a key goes down.
void showClosingScreen(Console& console, const SavedFile& saved);

}  // namespace obc
