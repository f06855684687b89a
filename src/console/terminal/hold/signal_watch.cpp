#include "console/terminal/hold/signal_watch.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "console/terminal/hold/terminal_restore.hpp"
#include "process/end_by_signal.hpp"
#include "process/fd_io.hpp"

namespace obc {
namespace {

constexpr std::array<int, 5> kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array<int, 3> kJobSignals{SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::size_t kCrashStackSize = 64 * 1024;
// How long a write waits for the terminal once the program is to end: a terminal that reads
// takes the restore in far less; one that does not must not hold the end up.
constexpr int kEndingPatience = 50;

// State that only the signal handlers need, like the emergency restore: the write end of the
// self-pipe, the ending signal that came (writes stop waiting from then on), whether the program
// waits in a write to the terminal now and whether an ending signal then ends it from the
// handler, and the SIGCONTs counted.
std::atomic<int> gRecordFd{-1};
std::atomic<int> gEnding{0};
std::atomic<bool> gWriting{false};
std::atomic<bool> gEndInWrite{true};
std::atomic<unsigned> gContinues{0};
// Whether a SignalWatch exists: taken by an exchange, so that of two made at once one is refused.
std::atomic<bool> gOwned{false};
std::terminate_handler gTerminateBefore = nullptr;

void record(int signal) {
    const auto byte = static_cast<unsigned char>(signal);
    if (::write(gRecordFd.load(), &byte, 1) < 0) {
        // Nothing to do in a handler: a full pipe already holds signals the loop will act on.
    }
}

void recordJobSignal(int signal) {
    const int savedErrno = errno;
    if (signal == SIGCONT) {
        gContinues.fetch_add(1);
    }
    record(signal);
    errno = savedErrno;
}

// Recorded for the loop, unless the program sits in a write that may never return: then the
// terminal is given back from here and the signal ends the process now.
void recordEnding(int signal) {
    const int savedErrno = errno;
    record(signal);
    gEnding.store(signal);
    if (gWriting.load()) {
        emergencyRestore();
        endBySignal(signal);
    }
    errno = savedErrno;
}

// Runs with the signal's default handling back in place (SA_RESETHAND): once the handler returns,
// the raised signal, or the fault repeated, ends the process as it would have without us.
void crashed(int signal) {
    emergencyRestore();
    (void)::raise(signal);
}

void terminated() {
    emergencyRestore();
    if (gTerminateBefore != nullptr) {
        gTerminateBefore();
    }
    std::abort();
}

struct sigaction actionOf(void (*handler)(int), unsigned flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = static_cast<int>(flags);
    // Nothing interrupts a handler: the ending one may be giving the terminal back.
    sigfillset(&action.sa_mask);
    return action;
}

bool isCrash(int signal) {
    return std::find(kCrashSignals.begin(), kCrashSignals.end(), signal) != kCrashSignals.end();
}

[[noreturn]] void refused(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

SignalWatch::SignalWatch() {
    if (gOwned.exchange(true)) {
        throw std::logic_error("a second SignalWatch: the process's signals are watched already");
    }
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        gOwned.store(false);
        refused("signal pipe");
    }
    gRecordFd.store(pipe_[1]);
    gEnding.store(0);
    gEndInWrite.store(true);
    try {
        armCrashRestore();
    } catch (...) {
        disarmCrashRestore();
        gRecordFd.store(-1);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        gOwned.store(false);
        throw;
    }
}

SignalWatch::~SignalWatch() {
    unwatch();
    disarmCrashRestore();
    gRecordFd.store(-1);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
    gOwned.store(false);
}

bool SignalWatch::ends(int signal) {
    switch (signal) {
        case SIGHUP:
        case SIGINT:
        case SIGQUIT:
        case SIGILL:
        case SIGTRAP:
        case SIGABRT:
        case SIGBUS:
        case SIGFPE:
        case SIGUSR1:
        case SIGSEGV:
        case SIGUSR2:
        case SIGPIPE:
        case SIGALRM:
        case SIGTERM:
        case SIGSTKFLT:
        case SIGXCPU:
        case SIGXFSZ:
        case SIGVTALRM:
        case SIGPROF:
        case SIGIO:
        case SIGPWR:
        case SIGSYS:
            return true;
        default:
            return signal >= SIGRTMIN && signal <= SIGRTMAX;
    }
}

void SignalWatch::watch() {
    if (!watched_.empty()) {
        return;
    }
    // Each handler is set while the one before is read, in one call; where that one was to
    // ignore the signal, it is put back. All signals wait meanwhile, and a signal that was ignored
    // and came in that moment is discarded when its ignoring is put back.
    sigset_t all;
    sigset_t maskBefore;
    sigfillset(&all);
    (void)::sigprocmask(SIG_BLOCK, &all, &maskBefore);
    try {
        takeSignals();
    } catch (...) {
        (void)::sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
        throw;
    }
    (void)::sigprocmask(SIG_SETMASK, &maskBefore, nullptr);
}

void SignalWatch::takeSignals() {
    const struct sigaction ending = actionOf(recordEnding, unsigned{SA_RESTART});
    const struct sigaction job = actionOf(recordJobSignal, unsigned{SA_RESTART});
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        const bool isJob =
            std::find(kJobSignals.begin(), kJobSignals.end(), signal) != kJobSignals.end();
        const bool isEnding = ends(signal) && !isCrash(signal) && signal != SIGXFSZ;
        if (!isJob && !isEnding) {
            continue;
        }
        Watched entry{signal, {}};
        if (::sigaction(signal, isJob ? &job : &ending, &entry.before) != 0) {
            refused("handling a signal");
        }
        if (entry.before.sa_handler == SIG_IGN) {
            (void)::sigaction(signal, &entry.before, nullptr);  // as the system gave it: no fault
            continue;
        }
        watched_.push_back(entry);
    }
}

// Putting back a handling the system gave us cannot fail.
void SignalWatch::unwatch() {
    for (const Watched& entry : watched_) {
        (void)::sigaction(entry.signal, &entry.before, nullptr);
    }
    watched_.clear();
}

std::vector<int> SignalWatch::take() {
    std::vector<int> signals;
    char bytes[64];
    for (;;) {
        const ssize_t got = readSome(pipe_[0], bytes, sizeof bytes);
        if (got <= 0) {
            return signals;
        }
        for (char byte : std::string_view(bytes, static_cast<std::size_t>(got))) {
            signals.push_back(static_cast<unsigned char>(byte));
        }
    }
}

unsigned SignalWatch::continues() {
    return gContinues.load();
}

void SignalWatch::endInWrites(bool fromHandler) {
    gEndInWrite.store(fromHandler);
}

SignalWatch::WriteEnd SignalWatch::writeUntil(int fd, std::string_view& bytes,
                                              std::optional<Deadline> deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = writeNow(fd, bytes);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent == 0) {
            errno = EIO;  // a descriptor that takes nothing without an error
            return WriteEnd::failed;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return WriteEnd::failed;
        }
        const WriteEnd waited = waitForRoom(fd, deadline);
        if (waited == WriteEnd::ending) {
            return writeWithin(fd, bytes, kEndingPatience) ? WriteEnd::written : WriteEnd::ending;
        }
        if (waited == WriteEnd::timedOut) {
            return waited;
        }
    }
    return WriteEnd::written;
}

// Signals wait while it is looked whether an ending one came, and arrive only inside ppoll(), so
// that one coming in between still ends the wait. `written`: there may be room now.
SignalWatch::WriteEnd SignalWatch::waitForRoom(int fd, std::optional<Deadline> deadline) {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    (void)::sigprocmask(SIG_BLOCK, &all, &before);
    WriteEnd waited = WriteEnd::written;
    timespec wait{};
    if (deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
            *deadline - std::chrono::steady_clock::now());
        waited = left.count() <= 0 ? WriteEnd::timedOut : waited;
        wait = {static_cast<time_t>(left.count() / 1'000'000'000),
                static_cast<long>(left.count() % 1'000'000'000)};
    }
    if (gEnding.load() != 0) {
        waited = WriteEnd::ending;
    }
    if (waited == WriteEnd::written) {
        pollfd writable{fd, POLLOUT, 0};
        gWriting.store(gEndInWrite.load());
        (void)::ppoll(&writable, 1, deadline ? &wait : nullptr, &before);
        gWriting.store(false);
    }
    (void)::sigprocmask(SIG_SETMASK, &before, nullptr);
    return waited;
}

bool SignalWatch::writeOut(int fd, std::string_view bytes) {
    return writeUntil(fd, bytes, std::nullopt) == WriteEnd::written;
}

bool SignalWatch::writeHurried(int fd, std::string_view bytes) {
    return writeWithin(fd, bytes, kEndingPatience);
}

void SignalWatch::armCrashRestore() {
    // Left unwritten: its pages are only touched, and so only mapped, when a crash runs on it.
    crashStack_ = std::make_unique_for_overwrite<char[]>(kCrashStackSize);
    stack_t stack{};
    stack.ss_sp = crashStack_.get();
    stack.ss_size = kCrashStackSize;
    if (::sigaltstack(&stack, &stackBefore_) != 0) {
        crashStack_.reset();
        refused("a stack for crash handling");
    }
    const struct sigaction crash = actionOf(crashed, unsigned{SA_ONSTACK} | unsigned{SA_RESETHAND});
    for (; crashArmed_ < kCrashSignals.size(); ++crashArmed_) {
        if (::sigaction(kCrashSignals[crashArmed_], &crash, &crashBefore_[crashArmed_]) != 0) {
            refused("handling a crash signal");
        }
    }
    gTerminateBefore = std::set_terminate(terminated);
    terminateArmed_ = true;
}

void SignalWatch::disarmCrashRestore() {
    if (terminateArmed_) {
        std::set_terminate(gTerminateBefore);
        gTerminateBefore = nullptr;
        terminateArmed_ = false;
    }
    for (; crashArmed_ > 0; --crashArmed_) {
        (void)::sigaction(kCrashSignals[crashArmed_ - 1], &crashBefore_[crashArmed_ - 1], nullptr);
    }
    if (crashStack_) {
        (void)::sigaltstack(&stackBefore_, nullptr);
    }
}

}  // namespace obc
