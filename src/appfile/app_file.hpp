#pragma once

#include "console/console.hpp"
#include "process/standard_streams.hpp"
#include "record/app_record.hpp"

namespace obc {

// Writes the application file of a completed form, in the current directory, and replaces the
// record's initials by their cut form. On any failure it does not return: the failure report
// ends the program with status 255 (ProgramEnd).
void writeAppFile(AppRecord& record, Console& console, const StandardStreams& streams);

}  // namespace obc
