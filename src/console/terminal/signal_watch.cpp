#include "console/terminal/signal_watch.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <system_error>

#include "console/terminal/terminal_restore.hpp"

namespace obc {
namespace {

constexpr std::array<int, 5> kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kCrashStackSize = 64 * 1024;

// The write end of the self-pipe, for the recording handler. Like the emergency restore, it is
// state that only a signal handler needs.
std::atomic<int> gRecordFd{-1};
std::terminate_handler gTerminateBefore = nullptr;

void recordSignal(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    (void)::write(gRecordFd.load(), &byte, 1);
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
    sigemptyset(&action.sa_mask);
    return action;
}

}  // namespace

SignalWatch::SignalWatch() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "signal pipe");
    }
    gRecordFd.store(pipe_[1]);
    armCrashRestore();
}

SignalWatch::~SignalWatch() {
    unwatch();
    disarmCrashRestore();
    gRecordFd.store(-1);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void SignalWatch::watch() {
    if (watching_) {
        return;
    }
    const struct sigaction record = actionOf(recordSignal, unsigned{SA_RESTART});
    for (std::size_t i = 0; i < kWatched.size(); ++i) {
        ::sigaction(kWatched[i], nullptr, &watchedBefore_[i]);
        if (watchedBefore_[i].sa_handler != SIG_IGN) {
            ::sigaction(kWatched[i], &record, nullptr);
        }
    }
    watching_ = true;
}

void SignalWatch::unwatch() {
    if (!watching_) {
        return;
    }
    for (std::size_t i = 0; i < kWatched.size(); ++i) {
        ::sigaction(kWatched[i], &watchedBefore_[i], nullptr);
    }
    watching_ = false;
}

std::vector<int> SignalWatch::take() {
    std::vector<int> signals;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t got = ::read(pipe_[0], bytes, sizeof bytes);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return signals;
        }
        signals.insert(signals.end(), bytes, bytes + got);
    }
}

void SignalWatch::endBy(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    (void)::raise(signal);
    ::_exit(128 + signal);  // only if the signal could not end the process
}

void SignalWatch::armCrashRestore() {
    crashStack_ = std::make_unique<char[]>(kCrashStackSize);
    stack_t stack{};
    stack.ss_sp = crashStack_.get();
    stack.ss_size = kCrashStackSize;
    ::sigaltstack(&stack, &stackBefore_);
    const struct sigaction crash = actionOf(crashed, unsigned{SA_ONSTACK} | unsigned{SA_RESETHAND});
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        ::sigaction(kCrashSignals[i], &crash, &crashBefore_[i]);
    }
    gTerminateBefore = std::set_terminate(terminated);
}

void SignalWatch::disarmCrashRestore() {
    std::set_terminate(gTerminateBefore);
    gTerminateBefore = nullptr;
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        ::sigaction(kCrashSignals[i], &crashBefore_[i], nullptr);
    }
    ::sigaltstack(&stackBefore_, nullptr);
}

}  // namespace obc
