#include "appfile/dos/dos_file_writer.hpp"

#include <algorithm>
#include <memory>

#include "appfile/dos/dos_errors.hpp"
#include "appfile/file_name.hpp"
#include "appfile/write_buffer.hpp"
#include "console/cp437.hpp"
#include "dosrt/dos_calls.hpp"
#include "dosrt/interrupt_vectors.hpp"
#include "record/saved_file.hpp"

namespace obc {
namespace {

using dosrt::dos;
using dosrt::offsetOf;
using dosrt::Registers;

constexpr std::uint16_t kReadOnly = 0x01;
constexpr std::uint16_t kVolumeLabel = 0x08;
constexpr std::uint16_t kDirectory = 0x10;
constexpr std::uint16_t kNormalAttributes = 0;
constexpr std::uint16_t kOpenWriteDenyAll = 0x3D11;
constexpr std::string_view kTemporaryEnds[] = {".$$0", ".$$1", ".$$2", ".$$3"};

// The error of the call that just failed: the critical error it met when there was one (the
// call itself then reports only that int 24h answered "fail"), else DOS's extended error.
std::uint16_t lastError(const Registers& failed) {
    if (const int critical = dosrt::takeCriticalError(); critical >= 0) {
        return dosErrorOfCriticalError(static_cast<std::uint8_t>(critical));
    }
    const std::uint16_t extended = dos(0x5900).ax;
    return extended != 0 ? extended : failed.ax;
}

// The path without its extension, for the temporary name beside it.
std::string stem(const std::string& path) {
    return path.substr(0, path.size() - kAppExtension.size());
}

}  // namespace

DosFileWriter::~DosFileWriter() {
    (void)release();
}

// A DOS program holds no folder open: the path is always taken as it is.
FileResult DosFileWriter::open(FolderHandle /*folder*/, const std::string& path) {
    path_ = path;
    (void)dosrt::takeCriticalError();
    FileResult failed = testDrive();
    if (!failed) {
        failed = testExisting();
    }
    return failed ? failed : createTemporary();
}

// A drive named in the path must exist: IOCTL function 4409h asks about it without reading the
// disk, and fails with "invalid drive" for one that does not.
FileResult DosFileWriter::testDrive() {
    if (!namesDrive(path_)) {
        return std::nullopt;
    }
    const char letter = upperCasedLetter(path_[0]);
    if (letter < 'A' || letter > 'Z') {
        return failWith({message::kDeviceUnavailable, FileStep::drive});
    }
    const auto drive = static_cast<std::uint16_t>(letter - 'A' + 1);
    if (const Registers r = dos(0x4409, drive); r.carry && r.ax == dos_error::kInvalidDrive) {
        return failWith({message::kDeviceUnavailable, FileStep::drive});
    }
    return std::nullopt;
}

// An existing file of the name must be one that may be written: not read-only, no directory,
// and not held by another program (opened for writing, denying others, and closed again).
FileResult DosFileWriter::testExisting() {
    const Registers attributes = dos(0x4300, 0, 0, offsetOf(path_.c_str()));
    if (attributes.carry) {
        const std::uint16_t error = lastError(attributes);
        if (error == dos_error::kFileNotFound) {
            return std::nullopt;
        }
        return failWith(
            {messageForDosError(error, FileStep::openExisting), FileStep::openExisting});
    }
    if ((attributes.cx & (kReadOnly | kVolumeLabel | kDirectory)) != 0) {
        return failWith({message::kAccessError, FileStep::openExisting});
    }
    const Registers opened = dos(kOpenWriteDenyAll, 0, 0, offsetOf(path_.c_str()));
    if (opened.carry) {
        return fail(FileStep::lock);
    }
    (void)dos(0x3E00, opened.ax);
    existing_ = true;
    return std::nullopt;
}

// A new file with normal attributes (function 5Bh: refused when the name is taken).
FileResult DosFileWriter::createTemporary() {
    for (std::string_view end : kTemporaryEnds) {
        std::string name = stem(path_) + std::string(end);
        const Registers created = dos(0x5B00, 0, kNormalAttributes, offsetOf(name.c_str()));
        if (!created.carry) {
            handle_ = created.ax;
            temporary_ = std::move(name);
            return std::nullopt;
        }
        if (const std::uint16_t error = lastError(created); error != dos_error::kFileExists) {
            return failWith({messageForDosError(error, FileStep::create), FileStep::create});
        }
    }
    return failWith({message::kAccessError, FileStep::create});
}

FileResult DosFileWriter::write(std::string_view bytes) {
    return addToBuffer(buffer_, used_, bytes, [this] { return handOver(); });
}

// A write that takes fewer bytes than it was given is a full disk.
FileResult DosFileWriter::handOver() {
    if (used_ == 0) {
        return std::nullopt;
    }
    const Registers written = dos(0x4000, static_cast<std::uint16_t>(handle_),
                                  static_cast<std::uint16_t>(used_), offsetOf(buffer_.data()));
    if (written.carry) {
        return fail(FileStep::write);
    }
    if (written.ax < used_) {
        return failWith({message::kDiskFull, FileStep::write});
    }
    used_ = 0;
    return std::nullopt;
}

FileResult DosFileWriter::close() {
    if (FileResult failed = handOver()) {
        return failed;
    }
    const Registers closed = dos(0x3E00, static_cast<std::uint16_t>(handle_));
    handle_ = -1;
    if (closed.carry) {
        return fail(FileStep::close);
    }
    return replace();
}

// The old file goes only now that the new one is whole; the new one then takes its name.
FileResult DosFileWriter::replace() {
    if (existing_) {
        if (const Registers deleted = dos(0x4100, 0, 0, offsetOf(path_.c_str())); deleted.carry) {
            return fail(FileStep::replace);
        }
    }
    const Registers renamed =
        dos(0x5600, 0, 0, offsetOf(temporary_.c_str()), offsetOf(path_.c_str()));
    if (renamed.carry) {
        return fail(FileStep::replace);
    }
    temporary_.clear();
    return std::nullopt;
}

// Closes the temporary file and deletes it; the DOS error of that deletion, if it failed.
std::optional<std::uint16_t> DosFileWriter::release() {
    if (handle_ >= 0) {
        (void)dos(0x3E00, static_cast<std::uint16_t>(handle_));
        handle_ = -1;
    }
    std::optional<std::uint16_t> error;
    if (!temporary_.empty()) {
        if (const Registers deleted = dos(0x4100, 0, 0, offsetOf(temporary_.c_str()));
            deleted.carry) {
            error = lastError(deleted);
        }
        temporary_.clear();
    }
    return error;
}

FileFailure DosFileWriter::fail(FileStep step) {
    Registers none{};
    none.carry = true;
    return failWith({messageForDosError(lastError(none), step), step});
}

FileFailure DosFileWriter::failWith(const Failure& failure) {
    used_ = 0;
    FileFailure failed{failure, std::nullopt};
    if (const auto removal = release()) {
        failed.leftBehind =
            Failure{messageForDosError(*removal, FileStep::discard), FileStep::discard};
    }
    return failed;
}

std::unique_ptr<FileWriter> makeFileWriter() {
    return std::make_unique<DosFileWriter>();
}

}  // namespace obc
