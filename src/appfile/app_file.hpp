#pragma once

#include "appfile/file_name.hpp"
#include "console/console.hpp"
#include "process/standard_streams.hpp"
#include "record/app_record.hpp"
#include "record/saved_file.hpp"

namespace obc {

// Writes the application file of a completed form, named by its initials cut to 8 characters,
// and returns what it saved. On any failure it does not return: the failure report ends the
// program with status 255 through Console::endProgram (on an unwinding device, a ProgramEnd that
// the run driver catches). The file goes in the current directory, or always in the place's
// folder when it has one.
SavedFile writeAppFile(const AppRecord& record, Console& console, const StandardStreams& streams,
                       const FilePlace& place = {});

}  // namespace obc
