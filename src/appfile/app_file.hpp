#pragma once

#include "console/console.hpp"
#include "process/standard_streams.hpp"
#include "record/app_record.hpp"
#include "record/saved_file.hpp"

namespace obc {

// Writes the application file of a completed form, named by its initials cut to 8 characters,
// and returns what it saved. On any failure it does not return: the failure report ends the
// program with status 255 (ProgramEnd).
SavedFile writeAppFile(const AppRecord& record, Console& console, const StandardStreams& streams);

}  // namespace obc
