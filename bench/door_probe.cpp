// Door probe: a board's caller on a telnet socket (the tests' fake board). How soon a hang-up
// ends the door (from the board closing its end of the socket to the door's end, as waitpid sees
// it), and the door's peak memory over a whole Coder run; each beside its floor, /bin/cat
// reading the same kind of socket: the time a program needs to see the end of its input and exit,
// and the memory of a small C program (peak resident set, VmHWM, read just before the end).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"
#include "support/fake_board.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
using obc::test::FakeBoard;

[[noreturn]] void failBoard(const char* what) {
    std::fprintf(stderr, "door_probe: %s\n", what);
    std::exit(1);
}

bool reachForm(FakeBoard& board) {
    if (!board.waitForText(13, 27, kDistroLine)) {
        return false;
    }
    board.caller().send("\x1b[B");
    board.waitForText(13, 27, kCoderLine);
    board.caller().send(std::string_view("\r\0", 2));
    return board.waitForText(1, 0, kCoderFormTitle);
}

// Milliseconds from the hang-up to the door's end.
double doorHangUp() {
    FakeBoard board;
    if (!reachForm(board)) {
        failBoard("no Coder form");
    }
    board.typeLine("John Doe");
    const auto hungUp = Clock::now();
    board.hangUp();
    if (!board.waitForEnd(5000ms)) {
        failBoard("still running after the hang-up");
    }
    return millisBetween(hungUp, Clock::now());
}

// The peak memory of a whole Coder run, in KiB.
double doorPeakMemory() {
    FakeBoard board;
    if (!reachForm(board)) {
        failBoard("no Coder form");
    }
    for (const char* answer : {"n", "a", "Zx", "C", "", "", "", "a week", "", "r1", "r2"}) {
        board.typeLine(answer);
    }
    if (!board.waitForText(7, 18, "ZX.APP")) {
        failBoard("no closing screen");
    }
    const auto peak = peakResidentKb(board.pid());
    board.caller().send(" ");
    if (!peak || !board.waitForEnd()) {
        failBoard("did not end");
    }
    return static_cast<double>(*peak);
}

// /bin/cat on a socket: the milliseconds from closing the other end to its end, and its peak
// memory in KiB.
std::pair<double, double> catFloor() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) < 0) {
        failBoard("socketpair");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char cat[] = "/bin/cat";
    char* argv[] = {cat, nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, cat, &actions, nullptr, argv, environ) != 0) {
        failBoard("cannot start /bin/cat");
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    std::this_thread::sleep_for(100ms);  // started and waiting in read()
    const auto peak = peakResidentKb(pid);
    const auto closed = Clock::now();
    ::close(pair[0]);
    int raw = 0;
    rusage usage{};
    while (::wait4(pid, &raw, WNOHANG, &usage) != pid) {
        std::this_thread::sleep_for(2ms);  // the same polling as the fake board's
    }
    return {millisBetween(closed, Clock::now()), static_cast<double>(peak.value_or(0))};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc, argv, 5);
    std::vector<double> hangUps, memories, catHangUps, catMemories;
    for (int run = 0; run < runs; ++run) {
        hangUps.push_back(doorHangUp());
        memories.push_back(doorPeakMemory());
        const auto [time, memory] = catFloor();
        catHangUps.push_back(time);
        catMemories.push_back(memory);
    }
    std::printf("a board's caller on a telnet socket, median of %d runs (max)\n", runs);
    std::printf("hang-up to end, door        %7.1f ms  (%.1f)\n", median(hangUps), maxOf(hangUps));
    std::printf("hang-up to end, /bin/cat    %7.1f ms  (%.1f)\n", median(catHangUps),
                maxOf(catHangUps));
    std::printf("peak memory, door           %7.0f KiB (%.0f)\n", median(memories),
                maxOf(memories));
    std::printf("peak memory, /bin/cat       %7.0f KiB (%.0f)\n", median(catMemories),
                maxOf(catMemories));
    return 0;
}
