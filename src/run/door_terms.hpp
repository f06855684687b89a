#pragma once

#include <string>
#include <string_view>

#include "door/drop_file.hpp"
#include "door/limited_device.hpp"
#include "process/standard_streams.hpp"
#include "run/run_driver.hpp"

namespace obc {

// What every door's run shares, whatever carries the caller: its defaults, its limits, its
// notices and how door.log tells its end.
inline constexpr double kDefaultIdleMinutes = 10;
inline constexpr const char* kDefaultSpool = "applications";
inline constexpr std::string_view kTimeUpNotice = "Your time is up: back to the board.";

// "No key for 2.5 minutes: back to the board."
std::string idleNotice(double minutes);

// The caller's time from the drop file, and the idle limit (0: none).
LimitedDevice::Limits doorLimits(const DropFile& file, double idleMinutes);

// A failure report stays on the caller's screen with its key prompt; nothing goes to the
// standard streams, which in a stdio door lead to the caller too.
StandardStreams doorStreams();

// The run's end as door.log says it: "file Sir_Jd/JD.APP" (the saved file within the spool
// `spool`), or how it ended without one.
std::string runOutcome(const RunProgress& progress, const std::string& spool, int status);
// The end by a limit ("time up" or "idle"), after the file where one was saved.
std::string limitOutcome(const RunProgress& progress, const std::string& spool,
                         std::string_view limit);

}  // namespace obc
