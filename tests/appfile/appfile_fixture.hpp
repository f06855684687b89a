#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "appfile/app_file.hpp"
#include "console/console.hpp"
#include "console/program_end.hpp"
#include "record/app_record.hpp"
#include "support/read_file.hpp"
#include "support/scratch_dir.hpp"
#include "support/scripted_device.hpp"

namespace obc::test {

inline void putFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a directory, sorted: what a run left there.
inline std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// How a write of the application file ended: the status of ProgramEnd (none when it returned),
// and what went to standard output, which is a pipe here.
struct WriteOutcome {
    bool stopped = false;
    int status = 0;
    std::string output;
    SavedFile saved;  // when it returned
};

// Each test runs in a fresh temporary directory of its own, with a console in colour mode on a
// scripted device and standard output redirected to a pipe.
class AppFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(directory.path());
        console.enterColourMode();
    }

    void TearDown() override { std::filesystem::current_path(previous); }

    // writeAppFile with standard input, output and error redirected to a pipe.
    WriteOutcome write(const AppRecord& record) {
        int pipeFds[2];
        EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        WriteOutcome outcome;
        outcome.status = writeTo(record, pipeFds[1], &outcome.saved);
        outcome.stopped = outcome.status >= 0;
        ::close(pipeFds[1]);
        outcome.output = readAll(pipeFds[0]);
        ::close(pipeFds[0]);
        return outcome;
    }

    // writeAppFile with its report going to a descriptor; the status it stopped with, or -1 when
    // it returned what it saved. Opens no descriptor of its own.
    int writeTo(const AppRecord& record, int outputFd, SavedFile* saved = nullptr) {
        StandardStreams streams;
        streams.outputFd = outputFd;
        streams.errorFd = outputFd;
        try {
            SavedFile made = writeAppFile(record, console, streams, place);
            if (saved != nullptr) {
                *saved = std::move(made);
            }
        } catch (const ProgramEnd& end) {
            return end.status;
        }
        return -1;
    }

    // How a write made in a child process ended: its exit status (0 when the file was saved,
    // 255 after a failure, 1 when `setUp` failed) and the report it gave.
    struct ChildWrite {
        int status = -1;
        std::string output;
    };

    // Writes the record in a child, after `setUp` has changed that child alone (a limit, a
    // filter of system calls, another user).
    ChildWrite writeRecordInChild(const AppRecord& record, const std::function<bool()>& setUp) {
        int report[2];
        if (::pipe(report) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return {};
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            if (!setUp()) {
                ::_exit(1);
            }
            const int status = writeTo(record, report[1]);
            ::_exit(status < 0 ? 0 : status);
        }
        ::close(report[1]);
        ChildWrite written;
        written.output = readAll(report[0]);
        ::close(report[0]);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        written.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return written;
    }

    static std::string readAll(int fd) {
        std::string bytes;
        char chunk[512];
        ssize_t got;
        while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    // How the report line of a failure begins.
    static std::string reportStart(std::string_view message) {
        return "\r\n" + std::string(message) + " in module APPFILE  at address ";
    }
    static bool reportsFailure(const WriteOutcome& outcome, std::string_view message) {
        return outcome.stopped && outcome.status == 255 &&
               outcome.output.starts_with(reportStart(message));
    }

    // A Distro record of the initials with short answers.
    static AppRecord distroRecord(std::string initials) {
        AppRecord record;
        record.kind = AppKind::distro;
        record.heading = "aPPLYiNG FoR DiSTRo";
        record.initials = std::move(initials);
        record.name = "Jo Doe";
        return record;
    }

    ScratchDir directory;
    std::filesystem::path previous;
    FilePlace place;  // where writeTo puts the file: by default the current directory
    ScriptedDevice device;
    Console console{device};
};

}  // namespace obc::test
