#pragma once

#include <windows.h>

#include <string>

namespace obc {

// A folder held open for the run: while it is, it cannot be renamed, moved or deleted (it is
// open without FILE_SHARE_DELETE), so that what is written in it by its path lands there.
class HeldFolder {
public:
    // Creates the folder `path` where it is missing and holds it. A reparse point (a link or a
    // junction) or anything but a folder in its place is refused: a planted link must not take a
    // caller's file elsewhere. Throws std::runtime_error with what failed.
    explicit HeldFolder(std::string path);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    HANDLE handle_;
};

// The spool of a Windows door: each caller's folder, and the door's log beside them, in a folder
// held for the run.
class WindowsSpool {
public:
    // Throws std::runtime_error with what failed.
    explicit WindowsSpool(std::string path) : folder_(std::move(path)) {}

    const std::string& path() const { return folder_.path(); }
    // The caller's folder of that (safe) name, created where it is missing, held. Throws
    // std::runtime_error.
    HeldFolder callerFolder(const std::string& name) const {
        return HeldFolder(path() + "/" + name);
    }
    // Appends one line to door.log in one write, the file created where missing; a reparse point
    // or a folder in its place is refused. False when it could not be written: `error` says why.
    bool log(const std::string& line, std::string& error) const;

private:
    HeldFolder folder_;
};

}  // namespace obc
