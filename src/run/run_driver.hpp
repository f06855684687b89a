#pragma once

#include "console/console.hpp"
#include "process/standard_streams.hpp"

namespace obc {

// One whole run of the application generator on a console: title screen, type selector,
// Infoform, application file and closing screen, with the restart and abort paths. Returns the
// exit status.
int runApplication(Console& console, const StandardStreams& streams);

}  // namespace obc
