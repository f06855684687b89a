#include "support/fake_board.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "support/ibm437.hpp"

namespace obc::test {
namespace {

// The descriptor the door finds its caller's socket on, as a board hands it over.
constexpr int kHandle = 7;
constexpr unsigned char kIac = 255;
constexpr unsigned char kWill = 251;
constexpr unsigned char kDo = 253;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;

[[noreturn]] void throwErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

// Whether a telnet command that began with IAC is whole: IAC and a byte, IAC WILL/WONT/DO/DONT
// and the option, or IAC SB ... IAC SE.
bool wholeCommand(std::string_view command) {
    if (command.size() < 2) {
        return false;
    }
    const auto verb = static_cast<unsigned char>(command[1]);
    if (verb == kSb) {
        return command.size() >= 4 && static_cast<unsigned char>(command.back()) == kSe &&
               static_cast<unsigned char>(command[command.size() - 2]) == kIac;
    }
    return verb < kWill || command.size() == 3;
}

// A TCP socket listening on an ephemeral port of 127.0.0.1.
int loopbackListener() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        throwErrno("listening on the loopback");
    }
    return fd;
}

int portOf(int listener) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// The door's connection, awaited for a while; -1 when none came (the door's end tells why).
int acceptOne(int listener) {
    pollfd watched{listener, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(kPatience.count())) <= 0) {
        return -1;
    }
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace

std::vector<std::string> door32Lines(int handle, const std::string& realName,
                                     const std::string& alias, int minutesLeft) {
    return {"2",
            std::to_string(handle),
            "38400",
            "Fake Board 1.0",
            "17",
            realName,
            alias,
            "20",
            std::to_string(minutesLeft),
            "1",
            "4"};
}

std::string dropFileBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------

CallerTerminal::CallerTerminal(int socket, int rows, int columns, bool utf8)
    : socket_(socket), utf8_(utf8), screen_(rows, columns, Wrap::immediate) {}

bool CallerTerminal::pump(std::chrono::milliseconds timeout) {
    if (!reading_) {
        std::this_thread::sleep_for(timeout);
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    while (!heldReplies_.empty() && heldReplies_.front().first <= now) {
        send(heldReplies_.front().second);
        heldReplies_.erase(heldReplies_.begin());
    }
    if (!heldReplies_.empty()) {
        timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(
                                        heldReplies_.front().first - now));
    }
    pollfd watched{socket_, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(timeout.count())) <= 0) {
        return true;
    }
    char buffer[8192];
    const ssize_t got = ::read(socket_, buffer, sizeof buffer);
    if (got <= 0) {
        return false;
    }
    received_.append(buffer, static_cast<std::size_t>(got));
    take(std::string_view(buffer, static_cast<std::size_t>(got)));
    std::string replies = screen_.takeReplies();
    if (replyDelay_.count() == 0) {
        send(replies);
    } else if (!replies.empty()) {
        heldReplies_.emplace_back(std::chrono::steady_clock::now() + replyDelay_,
                                  std::move(replies));
    }
    return true;
}

void CallerTerminal::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            return;  // the door has gone
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void CallerTerminal::sendNow(std::string_view bytes) {
    (void)::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void CallerTerminal::take(std::string_view bytes) {
    std::string data;
    for (const char c : bytes) {
        if (pendingCommand_.empty() && static_cast<unsigned char>(c) != kIac) {
            data += c;
            continue;
        }
        pendingCommand_ += c;
        if (pendingCommand_ == "\xff\xff") {
            data += c;
            pendingCommand_.clear();
        } else if (wholeCommand(pendingCommand_)) {
            commands_ += pendingCommand_;
            // A client agrees to the door's echo and go-ahead suppression.
            if (static_cast<unsigned char>(pendingCommand_[1]) == kWill) {
                send(std::string{static_cast<char>(kIac), static_cast<char>(kDo),
                                 pendingCommand_[2]});
            }
            pendingCommand_.clear();
        }
    }
    screen_.feed(utf8_ ? data : utf8FromIbm437(data));
}

// ---------------------------------------------------------------------------------------------

FakeBoard::FakeBoard(Options options) {
    if (options.boardFolder.empty()) {
        scratch_ = std::make_unique<ScratchDir>();
        folder_ = scratch_->path();
    } else {
        folder_ = options.boardFolder;
    }
    int pair[2];
    int errPipe[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) < 0 ||
        ::pipe2(errPipe, O_CLOEXEC) < 0) {
        throwErrno("socketpair");
    }
    for (const int end : {pair[0], pair[1]}) {
        for (const int buffer : {SO_SNDBUF, SO_RCVBUF}) {
            if (options.socketBuffer > 0) {
                ::setsockopt(end, SOL_SOCKET, buffer, &options.socketBuffer,
                             sizeof options.socketBuffer);
            }
        }
    }
    board_ = pair[0];
    const int listener = options.boardPort ? loopbackListener() : -1;
    if (!options.boardPort) {
        caller_.emplace(board_, options.rows, options.columns, options.utf8Terminal);
    }
    stderrPipe_ = errPipe[0];

    // The drop file in a node folder of its own, as boards keep them.
    const std::filesystem::path node =
        folder_ / ("node-" + std::to_string(::getpid()) + "-" + std::to_string(pair[1]));
    std::filesystem::create_directories(node);
    std::vector<std::string> lines =
        options.dropFile.empty()
            ? door32Lines(kHandle, options.realName, options.alias, options.minutesLeft)
            : options.dropFile;
    for (std::string& line : lines) {
        if (line == "@") {
            line = std::to_string(kHandle);
        }
    }
    std::ofstream(node / "door32.sys", std::ios::binary) << dropFileBytes(lines);

    std::vector<std::string> args{OBC_APPGEN_PATH, "--door", (node / "door32.sys").string()};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    if (options.boardPort) {
        args.insert(args.end(), {"--board-port", std::to_string(portOf(listener))});
    }
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "HOME=" + folder_.string(), "LANG=C.UTF-8",
                                 "TERM=pc3"};
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_adddup2(&actions, pair[1], kHandle);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int spawned =
        ::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pair[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        errno = spawned;
        throwErrno("posix_spawn");
    }
    if (options.boardPort) {
        ::close(board_);
        board_ = acceptOne(listener);
        ::close(listener);
        caller_.emplace(board_, options.rows, options.columns, options.utf8Terminal);
    }
}

FakeBoard::~FakeBoard() {
    if (!final_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (board_ >= 0) {
        ::close(board_);
    }
    ::close(stderrPipe_);
}

bool FakeBoard::waitUntil(const std::function<bool()>& condition, Millis timeout) {
    const auto until = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= until || board_ < 0 || !caller_->pump(10ms)) {
            return condition();
        }
    }
    return true;
}

bool FakeBoard::waitForText(int row, int column, std::string_view text, Millis timeout) {
    return waitUntil(
        [&] {
            return caller_->screen().text(row, column, static_cast<int>(text.size())) == text ||
                   caller_->screen().rowText(row).find(text) != std::string::npos;
        },
        timeout);
}

void FakeBoard::typeLine(std::string_view text) {
    for (const char c : text) {
        caller_->send(std::string_view(&c, 1));
        caller_->pump(5ms);
    }
    caller_->send(std::string_view("\r\0", 2));
    caller_->pump(20ms);
}

bool FakeBoard::sendAll(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(board_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void FakeBoard::hangUp() {
    ::close(board_);
    board_ = -1;
}

std::optional<ChildStatus> FakeBoard::waitForEnd(Millis timeout) {
    const auto until = Clock::now() + timeout;
    for (;;) {
        ChildStatus status;
        if (::wait4(pid_, &status.raw, WNOHANG, &status.usage) == pid_) {
            final_ = status;
            // What the door sent before it ended may still wait in the socket: read to its end.
            for (std::size_t before = std::string::npos;
                 board_ >= 0 && before != caller_->received().size();) {
                before = caller_->received().size();
                caller_->pump(20ms);
            }
            return final_;
        }
        if (Clock::now() >= until) {
            return std::nullopt;
        }
        if (board_ < 0 || !caller_->pump(5ms)) {
            std::this_thread::sleep_for(2ms);
        }
    }
}

const std::string& FakeBoard::standardError() {
    char buffer[4096];
    const int flags = ::fcntl(stderrPipe_, F_GETFL);
    ::fcntl(stderrPipe_, F_SETFL, flags | O_NONBLOCK);
    ssize_t got = 0;
    while ((got = ::read(stderrPipe_, buffer, sizeof buffer)) > 0) {
        stderr_.append(buffer, static_cast<std::size_t>(got));
    }
    return stderr_;
}

std::vector<std::string> FakeBoard::logLines() const {
    std::ifstream in(spool() / "door.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace obc::test
