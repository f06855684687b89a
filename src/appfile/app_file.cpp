#include "appfile/app_file.hpp"

#include <new>
#include <optional>

#include "appfile/app_file_writer.hpp"
#include "appfile/file_name.hpp"
#include "appfile/layouts.hpp"
#include "appfile/stop_with_error.hpp"

namespace obc {
namespace {

void writeLayout(AppFileWriter& writer, const AppRecord& record) {
    for (const LayoutLine& line : layoutFor(record.kind)) {
        writer.write(line.text);
        if (line.field != nullptr) {
            writer.write(record.*line.field);
        }
        writer.write(kLineEnd);
    }
}

}  // namespace

void writeAppFile(AppRecord& record, Console& console, const StandardStreams& streams) {
    std::optional<AppFileWriter> writer;
    try {
        record.initials = cutInitials(record.initials);
        const FilePath named = appFilePath(record.initials);
        if (named.failure) {
            stopWithError(*named.failure, console, streams);
        }
        writer.emplace();
        writer->open(named.path);
        writeLayout(*writer, record);
        writer->close();
    } catch (const FileFailure& failed) {
        stopWithError(failed.failure, console, streams, writer ? &*writer : nullptr);
    } catch (const std::bad_alloc&) {
        stopWithError({message::kOutOfMemory, FileStep::allocate}, console, streams,
                      writer ? &*writer : nullptr);
    }
}

}  // namespace obc
