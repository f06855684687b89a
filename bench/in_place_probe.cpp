// In-place probe: the peak memory and time of rewriting an application file in place (the folder
// takes no renames) over an old file of 1 kB and over a sparse old file of 2 GB. Only the bytes
// the new content overwrites are held, so both cost the same.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "appfile/file_writer.hpp"
#include "appfile/refused_calls.hpp"
#include "probe_support.hpp"

namespace {

using namespace obc::probe;

constexpr off_t kSmall = 1024;
constexpr off_t kLarge = off_t{2} << 30;

struct Rewrite {
    double peakKb = 0;
    double millis = 0;
};

[[noreturn]] void failWith(const char* what) {
    std::fprintf(stderr, "probe failed: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

// In the child: the rewrite, then its figures written to `report`.
[[noreturn]] void rewriteAndReport(const std::string& path, int report) {
    if (!obc::test::refuseCalls(obc::test::RefusedCalls::renames, EPERM)) {
        failWith("no seccomp filter here");
    }
    const auto start = Clock::now();
    const auto writer = obc::makeFileWriter();
    const std::string content(270, 'x');
    if (writer->open(obc::FolderHandle(), path) || writer->write(content) || writer->close()) {
        failWith("the rewrite failed");
    }
    const Rewrite done{static_cast<double>(peakResidentKb(::getpid()).value_or(0)),
                       millisBetween(start, Clock::now())};
    (void)!::write(report, &done, sizeof done);
    ::_exit(0);
}

Rewrite rewriteOver(off_t oldSize) {
    char folder[] = "/var/tmp/obc-in-place-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        failWith("mkdtemp");
    }
    const std::string path = std::string(folder) + "/JD.APP";
    const int old = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (old < 0 || ::ftruncate(old, oldSize) != 0) {
        failWith("the old file");
    }
    ::close(old);
    int report[2];
    if (::pipe(report) != 0) {
        failWith("pipe");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        rewriteAndReport(path, report[1]);
    }
    ::close(report[1]);
    Rewrite done;
    const bool reported = ::read(report[0], &done, sizeof done) == sizeof done;
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::remove_all(folder);
    if (!reported || status != 0) {
        std::fprintf(stderr, "probe failed: the rewrite over %lld bytes\n",
                     static_cast<long long>(oldSize));
        std::exit(1);
    }
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc, argv, 5);
    std::vector<double> smallKb, largeKb, smallMs, largeMs;
    for (int run = 0; run < runs; ++run) {
        const Rewrite small = rewriteOver(kSmall);
        const Rewrite large = rewriteOver(kLarge);
        smallKb.push_back(small.peakKb);
        largeKb.push_back(large.peakKb);
        smallMs.push_back(small.millis);
        largeMs.push_back(large.millis);
    }
    std::printf("in-place rewrite, median of %d runs:\n", runs);
    std::printf("  old file of 1 kB:        peak %.0f kB, %.2f ms\n", median(smallKb),
                median(smallMs));
    std::printf("  sparse old file of 2 GB: peak %.0f kB, %.2f ms\n", median(largeKb),
                median(largeMs));
    std::printf("  peak ratio 2 GB / 1 kB:  %.2f\n", median(largeKb) / median(smallKb));
    return 0;
}
