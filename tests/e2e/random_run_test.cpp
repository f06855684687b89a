#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_checks.hpp"
#include "support/read_file.hpp"

// Whole runs of the program in a pty, driven at random the way a hostile user and machine would:
// keys, sequences, garbage and pastes, resize storms from nothing to huge, stops and continues,
// output stalls, ending signals at any moment, the terminal closed. Whatever happens, the program
// must end, use bounded CPU, give the terminal back, and leave an application file only when the
// run completed or a report named the failure.
//
// OBC_RANDOM_RUNS (default 24) and OBC_RANDOM_SEED (default 1) set the runs; run i of a seed S is
// seeded S + i, so one failing run is replayed alone with OBC_RANDOM_SEED=S+i OBC_RANDOM_RUNS=1.

namespace obc::test {
namespace {

constexpr int kBatches = 4;  // the runs are shared out over this many tests, run side by side
// Sizes up to this are drawn in full; beyond it the program is told a size the emulator does not
// take (its picture is then cut off at the emulator's edge).
constexpr int kEmulatedRows = 200;
constexpr int kEmulatedColumns = 400;
constexpr int kHugeRows = 65535;
constexpr int kHugeColumns = 65535;

long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

const int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,
                              SIGUSR2, SIGALRM, SIGPROF, SIGPWR,  SIGVTALRM};

// Bytes a keyboard, a terminal or a line noise sends. No path separator or drive colon: typed into
// the initials, they would send the file out of the scratch directory.
const std::vector<std::string> kKeys = {
    "a",
    "Z",
    "7",
    " ",
    "q",
    ".",
    "-",
    "\r",
    "\r",
    "\r",
    "\x7f",
    "\x08",
    "\t",
    "\x03",
    "\x1b",
    "\x1b[A",
    "\x1b[B",
    "\x1b[C",
    "\x1b[D",
    "\x1bOA",
    "\x1b[H",
    "\x1b[F",
    "\x1b[3~",
    "\x1b[2~",
    "\x1b[5~",
    "\x1b[1;5A",
    "\x1b[1;3B",
    "\x1bOP",
    "\x1b[15~",
    "\x1b[24;2~",
    "\x1b"
    "a",
    "\x1b\x1b[A",
    "\x1b[97;5u",
    "\x1b[13u",
    "\x1b[57441u",
    "\x1b[?1u",
    "\xc3\xa9",
    "\xe2\x98\xba",
    "\xc2\xa7",
    "\xe2\x82\xac",
    "\xf0\x9f\x98\x80",
    "\xc3",
    "\x1b[",
    "\x1b]0;title\x07",
    "\x1bP",
    "\x1b[M !!",
    "\x1b[<0;1;1M",
    "\x1a",
};

class RandomRun {
public:
    explicit RandomRun(unsigned seed) : random_(seed) {}

    // One whole run; failures are reported with the log of what was done.
    void run() {
        SessionOptions options;
        options.separateOutputStreams = true;
        options.rows = pick({30, 24, 1, 40, 60});
        options.columns = pick({80, 80, 1, 100, 132});
        log("start " + std::to_string(options.rows) + "x" + std::to_string(options.columns));
        // The shell's line does not fit on one row, or is scrolled off the only one.
        resized_ = options.columns < 20 || options.rows < 2;
        PtySession session(options);
        const Clock::time_point start = Clock::now();
        const int steps = between(3, 30);
        for (int step = 0; step < steps && !endedNow(session); ++step) {
            act(session);
        }
        finish(session);
        check(session, start);
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<>(low, high)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    template <typename T>
    T pick(std::initializer_list<T> from) {
        return *(from.begin() + between(0, static_cast<int>(from.size()) - 1));
    }
    void log(const std::string& what) { log_ += what + "\n"; }

    bool endedNow(PtySession& session) {
        return session.ended() || session.waitForEnd(0ms).has_value();
    }

    std::string garbage() {
        std::string bytes;
        for (int i = between(1, 12); i > 0; --i) {
            char c = static_cast<char>(between(0, 255));
            if (c == '/' || c == '\\' || c == ':' || c == '\x1a') {
                c = 'x';  // no Ctrl-Z either: that stop is taken care of as a key of its own
            }
            bytes.push_back(c);
        }
        return bytes;
    }

    std::string text() {
        std::string bytes;
        for (int i = between(1, 40); i > 0; --i) {
            bytes += chance(0.1) ? "\r\n" : std::string(1, static_cast<char>(between('a', 'z')));
        }
        return bytes;
    }

    void act(PtySession& session) {
        switch (between(0, 11)) {
            case 0:
            case 1:
            case 2: {
                const std::string& key =
                    kKeys[static_cast<std::size_t>(between(0, static_cast<int>(kKeys.size()) - 1))];
                log("key " + ::testing::PrintToString(key));
                press(session, key);
                if (key == "\x1a") {
                    continueAfterStop(session);
                }
                break;
            }
            case 3: {
                const std::string bytes = garbage();
                log("bytes " + ::testing::PrintToString(bytes));
                press(session, bytes);
                break;
            }
            case 4: {
                const std::string pasted = text();
                log("paste " + ::testing::PrintToString(pasted));
                session.press("\x1b[200~" + pasted + "\x1b[201~");
                break;
            }
            case 5:
                resizeStorm(session);
                break;
            case 6:
                stopAndContinue(session);
                break;
            case 7: {
                const int millis = between(20, 400);
                log("stall " + std::to_string(millis) + " ms");
                session.stallOutput(true);
                if (chance(0.5)) {
                    resizeStorm(session);
                }
                session.idle(Millis(millis));
                session.stallOutput(false);
                break;
            }
            case 8:
                log("type");
                session.type(text(), 2ms);
                break;
            default: {
                const int millis = between(0, 300);
                log("idle " + std::to_string(millis) + " ms");
                session.idle(Millis(millis));
            }
        }
    }

    // Until the program has the terminal in raw mode (or while it has given it back), Ctrl-C and
    // Ctrl-\ (quit) are the terminal's signals, as in any shell.
    void press(PtySession& session, const std::string& bytes) {
        if (bytes.find('\x03') != std::string::npos) {
            keyboardSignals_.push_back(SIGINT);
        }
        if (bytes.find('\x1c') != std::string::npos) {
            keyboardSignals_.push_back(SIGQUIT);
        }
        session.press(bytes);
    }

    void resizeStorm(PtySession& session) {
        const int count = between(1, 12);
        log("resize storm of " + std::to_string(count));
        for (int i = 0; i < count; ++i) {
            int rows = between(0, 100);
            int columns = between(0, 200);
            if (chance(0.2)) {
                rows = between(0, 3);
                columns = between(0, 10);
            } else if (chance(0.15)) {
                rows = between(kEmulatedRows, kHugeRows);
                columns = between(kEmulatedColumns, kHugeColumns);
            }
            log("  " + std::to_string(rows) + "x" + std::to_string(columns));
            resized_ = true;
            if (rows > kEmulatedRows || columns > kEmulatedColumns) {
                session.resizeTerminalOnly(rows, columns);
            } else {
                session.resize(std::max(rows, 1), std::max(columns, 1));
                if (rows == 0 || columns == 0) {
                    session.resizeTerminalOnly(rows, columns);
                }
            }
            session.idle(Millis(between(0, 20)));
        }
    }

    void stopAndContinue(PtySession& session) {
        if (chance(0.3)) {
            log("SIGTSTP and SIGCONT back to back");
            session.sendSignal(SIGTSTP);
            session.sendSignal(SIGCONT);
            return;
        }
        log("SIGTSTP");
        session.sendSignal(SIGTSTP);
        continueAfterStop(session);
    }

    void continueAfterStop(PtySession& session) {
        // Before the program watches its signals, the kernel drops a stop of a program that leads
        // its own session, as the harness's does: then there is nothing to wait for.
        const auto stopped = session.waitForStop(1s);
        log(stopped ? "  " + stopped->describe() : "  not stopped");
        if (!session.ended()) {
            session.idle(Millis(between(0, 100)));
            log("SIGCONT");
            session.sendSignal(SIGCONT);
        }
    }

    // Ends the run: an ending signal (stalled or not), the terminal closed, or nothing more.
    void finish(PtySession& session) {
        if (endedNow(session)) {
            return;
        }
        if (stateOf(session.pid()) == 'T') {
            ADD_FAILURE() << "left stopped after every stop had its continue\n" << log_;
            session.sendSignal(SIGCONT);
        }
        switch (between(0, 3)) {
            case 0:
                log("hang up");
                hungUp_ = true;
                session.hangUp();
                return;
            case 1:
                log("stall");
                stalled_ = true;
                session.stallOutput(true);
                resizeStorm(session);
                [[fallthrough]];
            default:
                signal_ = kEndingSignals[between(0, std::size(kEndingSignals) - 1)];
                log(std::string("SIG") + sigabbrev_np(signal_));
                session.sendSignal(signal_);
        }
    }

    void check(PtySession& session, Clock::time_point start) {
        const auto status = session.waitForEnd();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        ASSERT_TRUE(status) << "still running at the end\n" << log_;
        const double cpu =
            static_cast<double>(status->usage.ru_utime.tv_sec) +
            static_cast<double>(status->usage.ru_stime.tv_sec) +
            static_cast<double>(status->usage.ru_utime.tv_usec + status->usage.ru_stime.tv_usec) /
                1e6;
        // The program waits for keys and the clock; only drawing costs, and never a whole core.
        EXPECT_LT(cpu, 1.0 + 0.5 * wall) << status->describe() << "\n" << log_;

        const bool reported = session.standardOutput().find(" in module ") != std::string::npos;
        const bool saved =
            session.standardOutput().starts_with("obc-appgen: application saved as ");
        if (status->signalled()) {
            std::vector<int> expected = keyboardSignals_;
            expected.push_back(hungUp_ ? SIGHUP : signal_);
            EXPECT_NE(std::find(expected.begin(), expected.end(), status->termSignal()),
                      expected.end())
                << status->describe() << "\n"
                << log_;
        } else {
            EXPECT_TRUE(status->exitCode() == 0 || (status->exitCode() == 255 && reported))
                << status->describe() << "\n"
                << session.standardError() << log_;
        }
        if (!hungUp_) {
            // Modes only, where the restore's bytes could not arrive; and an emulator made
            // smaller pushes the shell's line off its normal screen, as a real one does.
            std::vector<std::string> changes =
                stalled_ ? session.modesLeftChanged() : session.terminalLeftChanged();
            std::erase_if(changes, [&](const std::string& change) {
                return resized_ && change == "the normal screen lost its content";
            });
            EXPECT_EQ(describeChanges(changes), "") << log_;
        }
        for (const auto& entry : std::filesystem::directory_iterator(session.workingDirectory())) {
            const std::string name = entry.path().filename().string();
            const bool named =
                session.standardOutput().find(" " + name + "\n") != std::string::npos;
            EXPECT_TRUE((saved && named) || reported || wholeApplication(entry.path()))
                << name << " left behind; standard output: " << session.standardOutput() << "\n"
                << log_;
        }
    }

    // A file the run wrote to its end (an ending signal may come after it, in the closing
    // screen): an application's first words, and its last line ended.
    static bool wholeApplication(const std::filesystem::path& path) {
        const std::string content = readFile(path);
        return path.extension() == ".APP" && content.starts_with("aPPLYiNG FoR ") &&
               content.ends_with("\r\n");
    }

    // The process state letter of /proc/PID/stat: 'T' is stopped.
    static char stateOf(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        const std::string line((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
    }

    static std::string describeChanges(const std::vector<std::string>& changes) {
        std::string all;
        for (const std::string& change : changes) {
            all += change + "\n";
        }
        return all;
    }

    std::mt19937 random_;
    std::string log_;
    int signal_ = 0;
    bool hungUp_ = false;
    bool stalled_ = false;
    bool resized_ = false;
    std::vector<int> keyboardSignals_;
};

class RandomRuns : public ::testing::TestWithParam<int> {};

TEST_P(RandomRuns, EndWithTheTerminalGivenBackAndNoStrayFile) {
    const long runs = environmentNumber("OBC_RANDOM_RUNS", 24);
    const long seed = environmentNumber("OBC_RANDOM_SEED", 1);
    for (long run = GetParam(); run < runs; run += kBatches) {
        const auto runSeed = static_cast<unsigned>(seed + run);
        SCOPED_TRACE("run " + std::to_string(run) + ", OBC_RANDOM_SEED=" + std::to_string(runSeed) +
                     " OBC_RANDOM_RUNS=1 replays it");
        RandomRun(runSeed).run();
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Batch, RandomRuns, ::testing::Range(0, kBatches));

}  // namespace
}  // namespace obc::test
