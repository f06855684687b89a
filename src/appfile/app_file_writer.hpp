#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "appfile/error_messages.hpp"

namespace obc {

// Thrown by AppFileWriter when a step fails.
struct FileFailure {
    Failure failure;
};

// The one open application file: opened or created for writing, locked against other writers,
// written through a buffer of 512 bytes, synced and closed. The old content of a replaced file
// is discarded when the first buffer is handed over, so a failure leaves the old file untouched
// or a leading part of the new content.
class AppFileWriter {
public:
    static constexpr std::size_t kBufferSize = 512;

    // Takes the buffer; std::bad_alloc when there is no memory for it.
    AppFileWriter();
    ~AppFileWriter();
    AppFileWriter(const AppFileWriter&) = delete;
    AppFileWriter& operator=(const AppFileWriter&) = delete;

    // Opens the file of the path for writing: an existing one, else a new one created, closed
    // and opened again. An existing file must be a regular file with a write permission bit, and
    // is locked. Throws FileFailure; the file is left unchanged then.
    void open(const std::string& path);
    // Adds bytes, handing the buffer over whenever it is full. Throws FileFailure.
    void write(std::string_view bytes);
    // Hands over the rest of the buffer, syncs and closes; does nothing when no file is open. The
    // descriptor is released even when this throws FileFailure. After a failed hand-over the
    // unwritten bytes are dropped and closing only releases the file, keeping what was written.
    void close();

    bool isOpen() const { return fd_ >= 0; }

private:
    int openForWriting(const std::string& path, FileStep step);
    void create(const std::string& path);
    void lock();
    void handOver();
    void sync();
    void release();
    [[noreturn]] void fail(int error, FileStep step);

    std::vector<char> buffer_;
    std::size_t used_ = 0;
    int fd_ = -1;
    bool truncated_ = false;  // the old content is gone
    bool failed_ = false;     // a hand-over failed; nothing more is written
};

}  // namespace obc
