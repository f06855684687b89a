#include "support/pty_session.hpp"

#include "process/fd_io.hpp"
#include "support/ibm437.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace obc::test {

namespace {

[[noreturn]] void throwErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::string signalName(int signal) {
    const char* abbrev = sigabbrev_np(signal);
    return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(signal);
}

// Reads what is there without waiting; false once the descriptor has nothing more to give.
bool readAvailable(int fd, std::string& into, std::size_t* count = nullptr) {
    char buffer[8192];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        return n < 0 && (errno == EINTR || errno == EAGAIN);
    }
    into.append(buffer, static_cast<std::size_t>(n));
    if (count) {
        *count = static_cast<std::size_t>(n);
    }
    return true;
}

void writeAll(int fd, std::string_view bytes) {
    if (!obc::writeAll(fd, bytes)) {
        throwErrno("write to the pty");
    }
}

// argv or envp for execve, pointing into `strings`.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// The child's side of a start, between fork and exec: only async-signal-safe calls. Every signal
// gets its default action and none is blocked, whatever the test runner inherited (a shell without
// job control starts background jobs with SIGINT and SIGQUIT ignored, and exec keeps that).
void resetSignals(const SessionOptions& options) {
    struct sigaction dflt {};
    dflt.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        ::sigaction(sig, &dflt, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // No core files from the SIGQUIT tests.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int sig : options.ignoredSignals) {
        ::sigaction(sig, &ignore, nullptr);
    }
    if (options.fileSizeLimit != 0) {
        const rlimit fileSize{options.fileSizeLimit, options.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
    }
}

[[noreturn]] void execChild(const char* program, char** argv, char** envp, const char* cwd,
                            int reportFd) {
    if (::chdir(cwd) == 0) {
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // the report pipe closes with the exec
        ::execve(program, argv, envp);
    }
    const int error = errno;
    [[maybe_unused]] ssize_t n = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

// Waits for the exec report of a started child: throws if it could not start the program.
void checkExecReport(int reportFd, const std::string& program) {
    int error = 0;
    const ssize_t n = retried([&] { return ::read(reportFd, &error, sizeof error); });
    ::close(reportFd);
    if (n == sizeof error) {
        errno = error;
        throwErrno("cannot start " + program);
    }
}

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The number of characters (cells) in a UTF-8 text.
int characterCount(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isUtf8Continuation(c); }));
}

std::string describeFlags(const char* field, tcflag_t now, tcflag_t before) {
    char text[96];
    std::snprintf(text, sizeof text, "%s is %#o, was %#o", field, now, before);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ChildStatus

bool ChildStatus::exited() const {
    return WIFEXITED(raw);
}
int ChildStatus::exitCode() const {
    return WEXITSTATUS(raw);
}
bool ChildStatus::signalled() const {
    return WIFSIGNALED(raw);
}
int ChildStatus::termSignal() const {
    return WTERMSIG(raw);
}
bool ChildStatus::stopped() const {
    return WIFSTOPPED(raw);
}
int ChildStatus::stopSignal() const {
    return WSTOPSIG(raw);
}

std::string ChildStatus::describe() const {
    if (exited()) {
        return "exit status " + std::to_string(exitCode());
    }
    if (signalled()) {
        return "killed by " + signalName(termSignal());
    }
    if (stopped()) {
        return "stopped by " + signalName(stopSignal());
    }
    return "wait status " + std::to_string(raw);
}

std::vector<std::string> terminalEnvironment(const std::filesystem::path& home) {
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/local/bin:/usr/bin:/bin",
            "HOME=" + home.string()};
}

// ---------------------------------------------------------------------------------------------
// PtySession

namespace {
// What the shell showed before the program started; it must be there again at the end.
constexpr std::string_view kShellLine = "$ obc-appgen";
}  // namespace

PtySession::PtySession(SessionOptions options)
    : rows_(options.rows),
      columns_(options.columns),
      cp437Terminal_(options.cp437Terminal),
      featureAnswer_(options.featureAnswer) {
    growsPtyOnly_ = options.growsPtyOnly;
    if (options.workingDirectory.empty()) {
        scratch_ = std::make_unique<ScratchDir>();
        cwd_ = scratch_->path();
    } else {
        cwd_ = options.workingDirectory;
    }
    if (options.environment.empty()) {
        options.environment = terminalEnvironment(cwd_);
    }
    screen_ = std::make_unique<VtermScreen>(rows_, columns_, options.wrap);
    screen_->feed(std::string(kShellLine) + "\r\n");
    start(options);
}

PtySession::~PtySession() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        (void)retried([&] { return ::waitpid(pid_, &status, 0); });
    }
    for (int fd : {master_, slave_, stdoutPipe_, stderrPipe_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void PtySession::start(const SessionOptions& options) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) < 0) {
        throwErrno("openpty");
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::tcgetattr(slave_, &modesAtStart_);

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (options.separateOutputStreams &&
        (::pipe2(outPipe, O_CLOEXEC) < 0 || ::pipe2(errPipe, O_CLOEXEC) < 0)) {
        throwErrno("pipe");
    }
    int report[2];
    if (::pipe2(report, O_CLOEXEC) < 0) {
        throwErrno("pipe");
    }
    int outFile = -1;
    if (!options.standardOutputFile.empty()) {
        outFile = ::open(options.standardOutputFile.c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (outFile < 0) {
            throwErrno("open " + options.standardOutputFile.string());
        }
    }

    std::vector<std::string> argStrings{options.program};
    argStrings.insert(argStrings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> envStrings = options.environment;
    std::vector<char*> argv = pointers(argStrings);
    std::vector<char*> envp = pointers(envStrings);
    const std::string cwd = cwd_.string();

    startedAt_ = Clock::now();
    pid_ = ::fork();
    if (pid_ < 0) {
        throwErrno("fork");
    }
    if (pid_ == 0) {
        resetSignals(options);
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        ::dup2(slave_, 0);
        ::dup2(outFile >= 0 ? outFile : options.separateOutputStreams ? outPipe[1] : slave_, 1);
        ::dup2(options.separateOutputStreams ? errPipe[1] : slave_, 2);
        execChild(argv[0], argv.data(), envp.data(), cwd.c_str(), report[1]);
    }
    ::close(report[1]);
    if (outFile >= 0) {
        ::close(outFile);
    }
    if (options.separateOutputStreams) {
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        stdoutPipe_ = outPipe[0];
        stderrPipe_ = errPipe[0];
    }
    checkExecReport(report[0], options.program);
}

void PtySession::pump(Millis timeout) {
    int wait = static_cast<int>(timeout.count());
    for (;;) {
        const bool masterReadable = master_ >= 0 && !masterEnded_ && !stalled_;
        pollfd fds[3] = {{masterReadable ? master_ : -1, POLLIN, 0},
                         {stdoutPipe_, POLLIN, 0},
                         {stderrPipe_, POLLIN, 0}};
        // With nothing left to read, poll() just sleeps: the callers' loops never spin.
        if (::poll(fds, 3, wait) <= 0) {
            return;  // nothing more for now (or interrupted: the caller loops)
        }
        const Clock::time_point at = Clock::now();
        constexpr short kReadable = POLLIN | POLLHUP | POLLERR;
        if (fds[0].revents & kReadable) {
            readTerminal(at);
        }
        if (fds[1].revents & kReadable) {
            readPipe(stdoutPipe_, stdout_);
        }
        if (fds[2].revents & kReadable) {
            readPipe(stderrPipe_, stderr_);
        }
        wait = 0;  // drain whatever else is there already
    }
}

void PtySession::readTerminal(Clock::time_point at) {
    const std::size_t before = output_.size();
    std::size_t got = 0;
    if (!readAvailable(master_, output_, &got)) {
        masterEnded_ = true;  // no slave end left open: nothing more will come
        return;
    }
    if (got > 0) {
        chunks_.push_back({at, got});
        const std::string_view bytes = std::string_view(output_).substr(before);
        screen_->feed(cp437Terminal_ ? utf8FromIbm437(bytes) : std::string(bytes));
        // A terminal answers in order: the features come before the cursor's position.
        if (!featureAnswer_.empty() && bytes.find("\x1b[<c") != std::string_view::npos &&
            master_ >= 0) {
            writeAll(master_, featureAnswer_);
        }
        answerQueries();
        if (growsPtyOnly_) {
            growPtyAsAsked();
        }
    }
}

// The request is CSI 8 ; rows ; columns t; a cursor position of row 8 starts the same way.
void PtySession::growPtyAsAsked() {
    for (std::size_t at = output_.find("\x1b[8;", grownFrom_); at != std::string::npos;
         at = output_.find("\x1b[8;", at + 1)) {
        if (output_.find_first_not_of("0123456789;", at + 4) == std::string::npos) {
            return;  // the rest of the sequence is still to come
        }
        int rows = 0;
        int columns = 0;
        char final = 0;
        if (std::sscanf(output_.c_str() + at, "\x1b[8;%d;%d%c", &rows, &columns, &final) == 3 &&
            final == 't') {
            resizeTerminalOnly(rows, columns);
        }
        grownFrom_ = at + 1;
    }
}

void PtySession::readPipe(int& fd, std::string& into) {
    if (!readAvailable(fd, into)) {
        ::close(fd);
        fd = -1;
    }
}

// The emulator answers the program's queries (device attributes, cursor position) as the
// terminal would.
void PtySession::answerQueries() {
    const std::string replies = screen_->takeReplies();
    if (!replies.empty() && master_ >= 0) {
        writeAll(master_, replies);
    }
}

void PtySession::press(std::string_view keyBytes) {
    if (master_ < 0) {
        throw std::logic_error("the pty was hung up");
    }
    writeAll(master_, keyBytes);
    pump(0ms);
}

void PtySession::flood(std::string_view bytes) {
    if (master_ < 0) {
        throw std::logic_error("the pty was hung up");
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            throwErrno("write to the pty");
        } else {
            pump(1ms);
        }
    }
    pump(0ms);
}

void PtySession::type(std::string_view text, Millis gap) {
    std::size_t i = 0;
    while (i < text.size()) {
        // One character at a time: a UTF-8 sequence goes whole, as a keyboard sends it.
        std::size_t length = 1;
        while (i + length < text.size() && isUtf8Continuation(text[i + length])) {
            ++length;
        }
        press(text.substr(i, length));
        i += length;
        idle(gap);
    }
}

void PtySession::idle(Millis time) {
    const Clock::time_point until = Clock::now() + time;
    for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
        pump(std::chrono::ceil<Millis>(until - now));
    }
}

void PtySession::sendSignal(int signal) {
    if (reaped_) {
        throw std::logic_error("the program has ended");  // its pid may be another's by now
    }
    if (::kill(pid_, signal) < 0) {
        throwErrno("kill " + signalName(signal));
    }
}

void PtySession::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    screen_->resize(rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (::ioctl(master_, TIOCSWINSZ, &size) < 0) {
        throwErrno("TIOCSWINSZ");
    }
}

void PtySession::resizeTerminalOnly(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (::ioctl(master_, TIOCSWINSZ, &size) < 0) {
        throwErrno("TIOCSWINSZ");
    }
}

void PtySession::hangUp() {
    pump(0ms);
    ::close(master_);
    master_ = -1;
}

void PtySession::stallOutput(bool stalled) {
    stalled_ = stalled;
}

namespace {
// The number of the system call a process sits in, or -1 (running) from /proc/PID/syscall;
// nothing when the kernel does not tell.
std::optional<long> systemCallOf(pid_t pid) {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = 0;
    if (syscall >> number) {
        return number;
    }
    syscall.clear();
    std::string running;
    return syscall >> running && running == "running" ? std::optional<long>(-1) : std::nullopt;
}
}  // namespace

// A write waits for room in a ppoll() of the terminal alone (nfds 1); the input wait polls the
// signal pipe too.
bool waitsToWrite(pid_t pid) {
    const std::optional<long> call = systemCallOf(pid);
    if (call != SYS_ppoll) {
        return call == SYS_write;
    }
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = 0;
    std::string fds;
    std::string count;
    return syscall >> number >> fds >> count && count == "0x1";
}

bool PtySession::blockedInWrite() const {
    return waitsToWrite(pid_);
}

bool PtySession::systemCallsVisible() const {
    return systemCallOf(pid_).has_value();
}

bool PtySession::signalPending() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
        if ((line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) &&
            line.find_first_not_of("0", line.find_first_not_of(" \t", 7)) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string PtySession::textAt(int row, int column, int length) const {
    return screen_->text(row, column, length);
}

std::string PtySession::rowText(int row) const {
    return screen_->rowText(row);
}

std::optional<std::pair<int, int>> PtySession::find(std::string_view text) const {
    for (int row = 0; row < rows_; ++row) {
        const std::string shown = screen_->text(row, 0, columns_);
        const std::size_t at = shown.find(text);
        if (at != std::string::npos) {
            return std::pair{row, characterCount(std::string_view(shown).substr(0, at))};
        }
    }
    return std::nullopt;
}

bool PtySession::shows(std::string_view text) const {
    return find(text).has_value();
}

bool PtySession::showsAnything() const {
    for (int row = 0; row < rows_; ++row) {
        if (!rowText(row).empty()) {
            return true;
        }
    }
    return false;
}

std::string PtySession::screenDump() const {
    std::string dump = altScreen() ? "(alternate screen)\n" : "(normal screen)\n";
    for (int row = 0; row < rows_; ++row) {
        const std::string text = rowText(row);
        if (!text.empty()) {
            dump += std::to_string(row) + ": " + text + "\n";
        }
    }
    return dump;
}

bool PtySession::altScreen() const {
    return screen_->altScreen();
}

bool PtySession::waitUntil(const std::function<bool()>& condition, Millis timeout) {
    const Clock::time_point until = Clock::now() + timeout;
    while (!condition()) {
        const Clock::time_point now = Clock::now();
        if (now >= until) {
            return false;
        }
        if (reaped_ || reap(WNOHANG)) {
            pump(0ms);  // what it wrote before it ended is all there will be
            return condition();
        }
        pump(std::min<Millis>(std::chrono::ceil<Millis>(until - now), 20ms));
    }
    return true;
}

bool PtySession::waitForText(int row, int column, std::string_view text, Millis timeout) {
    const int cells = characterCount(text);
    return waitUntil([&] { return textAt(row, column, cells) == text; }, timeout);
}

std::optional<ChildStatus> PtySession::reap(int flags) {
    if (reaped_) {
        return std::nullopt;
    }
    ChildStatus status;
    const pid_t got = retried([&] { return ::wait4(pid_, &status.raw, flags, &status.usage); });
    if (got != pid_) {
        return std::nullopt;
    }
    if (WIFEXITED(status.raw) || WIFSIGNALED(status.raw)) {
        reaped_ = true;
        final_ = status;
    }
    return status;
}

std::optional<ChildStatus> PtySession::waitForStatus(int flags, Millis timeout) {
    const Clock::time_point until = Clock::now() + timeout;
    for (;;) {
        if (reaped_) {
            pump(0ms);
            return final_;
        }
        if (auto status = reap(flags | WNOHANG)) {
            pump(0ms);
            return status;
        }
        if (Clock::now() >= until) {
            return std::nullopt;
        }
        pump(5ms);
    }
}

std::optional<ChildStatus> PtySession::waitForEnd(Millis timeout) {
    return waitForStatus(0, timeout);
}

std::optional<ChildStatus> PtySession::waitForStop(Millis timeout) {
    return waitForStatus(WUNTRACED, timeout);
}

termios PtySession::modes() const {
    termios now{};
    if (::tcgetattr(slave_, &now) < 0) {
        throwErrno("tcgetattr");
    }
    return now;
}

std::vector<std::string> PtySession::modesLeftChanged() const {
    std::vector<std::string> changed;
    const termios now = modes();
    const termios& was = modesAtStart_;
    if (now.c_iflag != was.c_iflag) {
        changed.push_back(describeFlags("c_iflag", now.c_iflag, was.c_iflag));
    }
    if (now.c_oflag != was.c_oflag) {
        changed.push_back(describeFlags("c_oflag", now.c_oflag, was.c_oflag));
    }
    if (now.c_cflag != was.c_cflag) {
        changed.push_back(describeFlags("c_cflag", now.c_cflag, was.c_cflag));
    }
    if (now.c_lflag != was.c_lflag) {
        changed.push_back(describeFlags("c_lflag", now.c_lflag, was.c_lflag) +
                          ((now.c_lflag & ECHO) ? "" : " (ECHO off)") +
                          ((now.c_lflag & ICANON) ? "" : " (ICANON off)"));
    }
    if (!std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(was.c_cc))) {
        changed.emplace_back("control characters (c_cc) changed");
    }
    if (cfgetispeed(&now) != cfgetispeed(&was) || cfgetospeed(&now) != cfgetospeed(&was)) {
        changed.emplace_back("line speed changed");
    }
    return changed;
}

std::vector<std::string> PtySession::terminalLeftChanged() const {
    std::vector<std::string> changed = modesLeftChanged();
    if (screen_->altScreen()) {
        changed.emplace_back("still on the alternate screen");
    } else if (screen_->text(0, 0, static_cast<int>(kShellLine.size())) != kShellLine) {
        changed.emplace_back("the normal screen lost its content");
    }
    if (!screen_->cursorVisible()) {
        changed.emplace_back("cursor hidden");
    }
    const TerminalPen pen = screen_->pen();
    const std::pair<bool, const char*> attributes[] = {
        {pen.bold, "bold"},
        {pen.underline != 0, "underline"},
        {pen.italic, "italic"},
        {pen.blink, "blink"},
        {pen.reverse, "reverse"},
        {pen.strike, "strike"},
        {!pen.foregroundDefault, "foreground colour"},
        {!pen.backgroundDefault, "background colour"},
    };
    for (const auto& [on, name] : attributes) {
        if (on) {
            changed.push_back(std::string("SGR left on: ") + name);
        }
    }
    return changed;
}

// ---------------------------------------------------------------------------------------------
// A run with no terminal

DetachedRun runWithoutTerminal(const std::vector<std::string>& arguments,
                               const std::string& program, Millis timeout) {
    ScratchDir scratch;
    int outPipe[2];
    int errPipe[2];
    int report[2];
    if (::pipe2(outPipe, O_CLOEXEC) < 0 || ::pipe2(errPipe, O_CLOEXEC) < 0 ||
        ::pipe2(report, O_CLOEXEC) < 0) {
        throwErrno("pipe");
    }
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envStrings = terminalEnvironment(scratch.path());
    std::vector<char*> argv = pointers(argStrings);
    std::vector<char*> envp = pointers(envStrings);
    const std::string cwd = scratch.path().string();

    const pid_t pid = ::fork();
    if (pid < 0) {
        throwErrno("fork");
    }
    if (pid == 0) {
        resetSignals({});
        ::setsid();  // a new session has no controlling terminal
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        execChild(argv[0], argv.data(), envp.data(), cwd.c_str(), report[1]);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(report[1]);
    checkExecReport(report[0], program);

    DetachedRun run;
    const Clock::time_point until = Clock::now() + timeout;
    int fds[2] = {outPipe[0], errPipe[0]};
    std::string* sinks[2] = {&run.standardOutput, &run.standardError};
    while ((fds[0] >= 0 || fds[1] >= 0) && Clock::now() < until) {
        pollfd p[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        if (::poll(p, 2, 20) <= 0) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i] >= 0 && (p[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
                !readAvailable(fds[i], *sinks[i])) {
                ::close(fds[i]);
                fds[i] = -1;
            }
        }
    }
    for (;;) {
        ChildStatus status;
        if (::wait4(pid, &status.raw, WNOHANG, &status.usage) == pid) {
            run.status = status;
            break;
        }
        if (Clock::now() >= until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        ::usleep(5000);
    }
    for (int fd : fds) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return run;
}

}  // namespace obc::test
