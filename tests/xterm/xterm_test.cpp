#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/captured_screen.hpp"
#include "support/pty_session.hpp"
#include "support/xwd_image.hpp"

namespace obc::test {
namespace {

bool installed(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process ended with the test.
class Child {
public:
    explicit Child(std::vector<std::string> argv) {
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> args;
            for (std::string& a : argv) {
                args.push_back(a.data());
            }
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

private:
    pid_t pid_ = -1;
};

// A virtual X server on the first free display, which it names itself (-displayfd).
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]),
                                                 "-screen", "0", "1024x768x24", "-nolisten",
                                                 "tcp"});
        ::close(fds[1]);
        char digits[16] = {};
        std::size_t got = 0;
        while (got < sizeof digits - 1) {
            const ssize_t n = ::read(fds[0], digits + got, 1);
            if (n <= 0 || digits[got] == '\n') {
                break;
            }
            ++got;
        }
        ::close(fds[0]);
        digits[got] = '\0';
        if (got > 0) {
            name_ = std::string(":") + digits;
        }
    }
    const std::string& name() const { return name_; }  // empty if the server did not start
    // Runs an X client command on this display.
    int run(const std::string& command) const {
        return std::system(
            ("export DISPLAY=" + name_ + "; " + command + " >/dev/null 2>&1").c_str());
    }

private:
    std::optional<Child> server_;
    std::string name_;
};

// Pixel counts by colour family in a rectangle of cells of an 80 by 30 terminal window.
std::map<std::string, int> familiesIn(const XwdImage& shot, int row, int column, int rows,
                                      int columns) {
    const int cellWidth = shot.width / 80;
    const int cellHeight = shot.height / 30;
    std::map<std::string, int> count;
    for (int y = row * cellHeight; y < (row + rows) * cellHeight; ++y) {
        for (int x = column * cellWidth; x < (column + columns) * cellWidth; ++x) {
            ++count[colourFamily(shot.at(x, y))];
        }
    }
    return count;
}

// The program in xterm under a virtual X server, typed into as a person would: the screenshot of
// the filled form shows the labels blue and the answer green, all on black.
TEST(Xterm, ScreenshotOfTheFilledFormIsBlueAndGreenOnBlack) {
    for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd"}) {
        if (!installed(tool)) {
            GTEST_SKIP() << tool << " is not installed (scripts/packages/colour.txt)";
        }
    }
    ScratchDir scratch;
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    Child terminal({"env", "-i", "DISPLAY=" + display.name(), "LANG=C.UTF-8",
                    "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + scratch.path().string(), "xterm",
                    "-b", "0", "-bw", "0", "-geometry", "80x30+0+0", "-e", "sh", "-c",
                    "cd \"$0\" && exec \"$1\"", scratch.path().string(), OBC_APPGEN_PATH});
    const std::string shotFile = (scratch.path() / "shot.xwd").string();
    std::optional<XwdImage> shot;
    auto screenshot = [&] {
        display.run(
            "timeout 10 xwd -silent -id $(timeout 10 xdotool search --sync --class "
            "xterm | head -n1) -out '" +
            shotFile + "'");
        shot = XwdImage::read(shotFile);
        return shot.has_value();
    };
    // The selector stands once the credits (picture row 20) are red.
    auto waitUntil = [&](auto condition) {
        const auto until = Clock::now() + kPatience;
        while (Clock::now() < until) {
            if (screenshot() && condition()) {
                return true;
            }
            std::this_thread::sleep_for(200ms);
        }
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return familiesIn(*shot, 19, 32, 1, 16)["red"] > 0; }))
        << "no selector";
    display.run("xdotool mousemove 40 40 key Return");
    ASSERT_TRUE(waitUntil([&] { return familiesIn(*shot, 19, 32, 1, 16)["red"] == 0; }))
        << "no form";
    display.run("xdotool type --delay 20 'Jane Doe'");
    display.run("xdotool key Return");
    // "Name:" at row 4, column 10 of the picture; its answer at column 33.
    ASSERT_TRUE(waitUntil([&] { return familiesIn(*shot, 3, 32, 1, 8)["green"] > 0; }))
        << "no answer";

    auto label = familiesIn(*shot, 3, 9, 1, 5);
    EXPECT_GT(label["blue"], 10);
    EXPECT_EQ(label["blue"] + label["black"], 5 * (shot->width / 80) * (shot->height / 30));
    auto answer = familiesIn(*shot, 3, 32, 1, 8);
    EXPECT_GT(answer["green"], 20);
    EXPECT_EQ(answer["green"] + answer["black"], 8 * (shot->width / 80) * (shot->height / 30));
    auto whole = familiesIn(*shot, 0, 0, 30, 80);
    EXPECT_GT(whole["black"], shot->width * shot->height * 8 / 10) << "the background is black";
    EXPECT_EQ(whole["red"] + whole["other"], 0);
}

}  // namespace
}  // namespace obc::test
