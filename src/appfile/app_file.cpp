#include "appfile/app_file.hpp"

#include <memory>

#include "appfile/file_name.hpp"
#include "appfile/file_writer.hpp"
#include "appfile/layouts.hpp"
#include "appfile/out_of_memory.hpp"
#include "appfile/stop_with_error.hpp"

namespace obc {
namespace {

FileResult writeLine(FileWriter& writer, const LayoutLine& line, const AppRecord& record) {
    FileResult failed = writer.write(line.text);
    if (!failed && line.field != nullptr) {
        failed = writer.write(record.*line.field);
    }
    return failed ? failed : writer.write(kLineEnd);
}

// Writes the file of the path whole; the failure that stopped it, if any. A folder held open is
// written in through its handle, with the path within it. The writer is gone by the time this
// returns, so no file of it is open when the run stops.
FileResult writeFile(const AppRecord& record, const FilePath& named, FolderHandle folder) {
    const std::unique_ptr<FileWriter> writer = makeFileWriter();
    if (FileResult failed = writer->open(folder, folder.held() ? named.inFolder : named.path)) {
        return failed;
    }
    for (const LayoutLine& line : layoutFor(record.kind)) {
        if (FileResult failed = writeLine(*writer, line, record)) {
            return failed;
        }
    }
    return writer->close();
}

}  // namespace

SavedFile writeAppFile(const AppRecord& record, Console& console, const StandardStreams& streams,
                       const FilePlace& place) {
    SavedFile saved;
    const FileResult failed = outOfMemoryAsFailure([&]() -> FileResult {
        saved.initials = cutInitials(record.initials);
        FilePath named = appFilePath(saved.initials, place);
        if (named.failure) {
            return FileFailure{*named.failure, std::nullopt};
        }
        saved.path = named.path;
        return writeFile(record, named, place.handle);
    });
    if (!failed) {
        return saved;
    }
    stopWithError(failed->failure, console, streams, failed->leftBehind);
}

}  // namespace obc
