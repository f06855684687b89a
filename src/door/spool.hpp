#pragma once

#include <string>
#include <utility>

#include "appfile/folder_handle.hpp"

namespace obc {

// A caller's folder held open for the run: its path as the log shows it, and the descriptor
// everything in it is done through.
class OpenFolder {
public:
    OpenFolder(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    const std::string& path() const { return path_; }
    FolderHandle handle() const { return FolderHandle(fd_); }

private:
    std::string path_;
    int fd_;
};

// The spool of a door: the folder where each caller's applications land, one folder per caller,
// and the door's log beside them. Opened once per run, and everything after is done through
// that descriptor: a spool renamed or replaced meanwhile changes nothing of where the files and
// the log line go. The descriptor is closed with it.
class Spool {
public:
    // Opens the spool folder `path`, creating it (mode 0770, less the umask) where it is missing.
    // Throws std::system_error with what failed.
    explicit Spool(std::string path);
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    const std::string& path() const { return path_; }
    // The caller's folder of that (safe) name, created where it is missing, held open. A symbolic
    // link or anything but a folder in its place is refused: a planted link must not take a
    // caller's file elsewhere. Throws std::system_error.
    OpenFolder callerFolder(const std::string& name) const;
    // Appends one line to door.log in the spool in one write, the file opened for appending and
    // created (mode 0640, less the umask) where missing; a symbolic link or anything but a
    // regular file in its place is refused. False when it could not be written (errno tells why).
    bool log(const std::string& line) const;

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace obc
