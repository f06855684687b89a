#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/captured_screen.hpp"
#include "support/pty_session.hpp"
#include "support/read_file.hpp"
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

// Pixel counts by colour family in a rectangle of cells of an 80 column terminal window of
// `terminalRows` rows.
std::map<std::string, int> familiesIn(const XwdImage& shot, int row, int column, int rows,
                                      int columns, int terminalRows = 30) {
    const int cellWidth = shot.width / 80;
    const int cellHeight = shot.height / terminalRows;
    std::map<std::string, int> count;
    for (int y = row * cellHeight; y < (row + rows) * cellHeight; ++y) {
        for (int x = column * cellWidth; x < (column + columns) * cellWidth; ++x) {
            ++count[colourFamily(shot.at(x, y))];
        }
    }
    return count;
}

// A terminal emulator under a virtual X server running the program on the Distro form, typed
// into as a person would, and screenshots of its window.
class FilledForm {
public:
    // `terminal`: the emulator's command up to its -e; `windowClass` to find its window by;
    // `lang` the locale of the terminal and the program. With `recorded`, what the program sends
    // is kept (script(1) between the emulator and the program), for recording().
    // `rows`: the terminal's rows, 24 to 30; below 30 the selector is seen through a view whose
    // first row is picture row 27 - rows, the form through one from its row 1.
    FilledForm(std::vector<std::string> terminal, const std::string& windowClass,
               const std::string& lang, bool recorded = false, int rows = 30)
        : windowClass_(windowClass),
          shotFile_((scratch_.path() / "shot.xwd").string()),
          rows_(rows) {
        if (display_.name().empty()) {
            return;
        }
        std::vector<std::string> command = {"env",
                                            "-i",
                                            "DISPLAY=" + display_.name(),
                                            "LANG=" + lang,
                                            "PATH=/usr/local/bin:/usr/bin:/bin",
                                            "HOME=" + scratch_.path().string()};
        command.insert(command.end(), terminal.begin(), terminal.end());
        const std::string run =
            recorded ? "cd \"$0\" && echo $$ >recorder && exec script -qfc \"$1\" \"$2\""
                     : "cd \"$0\" && exec \"$1\"";
        for (std::string part : {std::string("-e"), std::string("sh"), std::string("-c"), run}) {
            command.push_back(part);
        }
        command.push_back(scratch_.path().string());
        command.push_back(OBC_APPGEN_PATH);
        command.push_back(recordingFile());
        terminal_.emplace(std::move(command));
    }

    // The selector, then the Distro form with "Jane Doe" typed as the name.
    ::testing::AssertionResult fill() {
        if (!terminal_) {
            return ::testing::AssertionFailure() << "Xvfb did not start";
        }
        // The selector stands once the credits (picture row 20) are red.
        const int credits = 20 - std::max(1, 27 - rows_);
        auto red = [&] { return familiesIn(*shot, credits, 32, 1, 16, rows_)["red"]; };
        if (!waitUntil([&] { return red() > 0; })) {
            return ::testing::AssertionFailure() << "no selector";
        }
        display_.run("xdotool mousemove 40 40 key Return");
        if (!waitUntil([&] { return red() == 0; })) {
            return ::testing::AssertionFailure() << "no form";
        }
        display_.run("xdotool type --delay 20 'Jane Doe'");
        display_.run("xdotool key Return");
        // "Name:" at row 4, column 10 of the picture; its answer at column 33.
        if (!waitUntil([&] { return familiesIn(*shot, 3, 32, 1, 8, rows_)["green"] > 0; })) {
            return ::testing::AssertionFailure() << "no answer";
        }
        return ::testing::AssertionSuccess();
    }

    // script(1) outlives the emulator that is closed: it is ended with the test.
    ~FilledForm() {
        const std::string recorder = readFile(scratch_.path() / "recorder");
        if (const int pid = std::atoi(recorder.c_str()); pid > 0) {
            ::kill(pid, SIGTERM);
        }
    }
    FilledForm(const FilledForm&) = delete;
    FilledForm& operator=(const FilledForm&) = delete;

    // What the program sent, when recorded.
    std::string recording() const { return readFile(recordingFile()); }

    std::optional<XwdImage> shot;

private:
    std::string recordingFile() const { return (scratch_.path() / "sent").string(); }
    bool screenshot() {
        display_.run("timeout 10 xwd -silent -id $(timeout 10 xdotool search --sync --class " +
                     windowClass_ + " | head -n1) -out '" + shotFile_ + "'");
        shot = XwdImage::read(shotFile_);
        return shot.has_value();
    }
    template <typename Condition>
    bool waitUntil(Condition condition) {
        const auto until = Clock::now() + kPatience;
        while (Clock::now() < until) {
            if (screenshot() && condition()) {
                return true;
            }
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    ScratchDir scratch_;
    VirtualDisplay display_;
    std::string windowClass_;
    std::string shotFile_;
    int rows_;
    std::optional<Child> terminal_;
};

bool toolsInstalled(std::initializer_list<const char*> tools, std::string& missing) {
    for (const char* tool : tools) {
        if (!installed(tool)) {
            missing = tool;
            return false;
        }
    }
    return true;
}

// The screenshot of the filled form shows the labels blue and the answer green, all on black.
void expectBlueAndGreenOnBlack(const XwdImage& shot) {
    const int cell = (shot.width / 80) * (shot.height / 30);
    auto label = familiesIn(shot, 3, 9, 1, 5);
    EXPECT_GT(label["blue"], 10);
    EXPECT_EQ(label["blue"] + label["black"], 5 * cell);
    auto answer = familiesIn(shot, 3, 32, 1, 8);
    EXPECT_GT(answer["green"], 20);
    EXPECT_EQ(answer["green"] + answer["black"], 8 * cell);
    auto whole = familiesIn(shot, 0, 0, 30, 80);
    EXPECT_GT(whole["black"], shot.width * shot.height * 8 / 10) << "the background is black";
    EXPECT_EQ(whole["red"] + whole["other"], 0) << "no colour the form does not have";
}

TEST(Xterm, ScreenshotOfTheFilledFormIsBlueAndGreenOnBlack) {
    std::string missing;
    if (!toolsInstalled({"Xvfb", "xterm", "xdotool", "xwd"}, missing)) {
        GTEST_SKIP() << missing << " is not installed (scripts/packages/colour.txt)";
    }
    FilledForm form({"xterm", "-b", "0", "-bw", "0", "-geometry", "80x30+0+0"}, "xterm", "C.UTF-8");
    ASSERT_TRUE(form.fill());
    expectBlueAndGreenOnBlack(*form.shot);
}

// xterm keeps 24 rows when asked to grow: the form is seen from its row 1 to row 24, and the
// light grey marker in the last cell says that rows below are hidden.
TEST(Xterm, At80By24TheFormShowsThroughTheViewWithItsMarker) {
    std::string missing;
    if (!toolsInstalled({"Xvfb", "xterm", "xdotool", "xwd"}, missing)) {
        GTEST_SKIP() << missing << " is not installed (scripts/packages/colour.txt)";
    }
    FilledForm form({"xterm", "-b", "0", "-bw", "0", "-geometry", "80x24+0+0"}, "xterm", "C.UTF-8",
                    false, 24);
    ASSERT_TRUE(form.fill());
    const XwdImage& shot = *form.shot;
    const int cell = (shot.width / 80) * (shot.height / 24);
    EXPECT_GT(familiesIn(shot, 0, 0, 1, 17, 24)["blue"], 17) << "the form's box on the top row";
    auto label = familiesIn(shot, 3, 9, 1, 5, 24);
    EXPECT_GT(label["blue"], 10);
    EXPECT_EQ(label["blue"] + label["black"], 5 * cell);
    auto answer = familiesIn(shot, 3, 32, 1, 8, 24);
    EXPECT_GT(answer["green"], 20);
    EXPECT_EQ(answer["green"] + answer["black"], 8 * cell);
    const int marker = familiesIn(shot, 23, 79, 1, 1, 24)["other"];
    EXPECT_GT(marker, 4) << "the marker of rows hidden below";
    auto whole = familiesIn(shot, 0, 0, 24, 80, 24);
    EXPECT_GT(whole["black"], shot.width * shot.height * 8 / 10) << "the background is black";
    EXPECT_EQ(whole["red"], 0);
    EXPECT_EQ(whole["other"], marker) << "no other colour but the marker's";
    EXPECT_EQ(familiesIn(shot, 0, 79, 1, 1, 24)["other"], 0) << "nothing is hidden above";
}

// The pixel rows, or columns, of a cell that hold anything but black.
std::set<int> litLines(const XwdImage& shot, int row, int column, bool rows) {
    const int cellWidth = shot.width / 80;
    const int cellHeight = shot.height / 30;
    std::set<int> lit;
    for (int y = row * cellHeight; y < (row + 1) * cellHeight; ++y) {
        for (int x = column * cellWidth; x < (column + 1) * cellWidth; ++x) {
            if (colourFamily(shot.at(x, y)) != "black") {
                lit.insert(rows ? y : x);
            }
        }
    }
    return lit;
}

// In the C locale xterm reads Latin-1: the form's frame comes through its line drawing, a line
// a cell across or down (in UTF-8 each of its glyphs would show as three, the first an a with a
// circumflex).
TEST(Xterm, InTheCLocaleTheFrameIsDrawnWithLines) {
    std::string missing;
    if (!toolsInstalled({"Xvfb", "xterm", "xdotool", "xwd"}, missing)) {
        GTEST_SKIP() << missing << " is not installed (scripts/packages/colour.txt)";
    }
    FilledForm form({"xterm", "-b", "0", "-bw", "0", "-geometry", "80x30+0+0"}, "xterm", "C");
    ASSERT_TRUE(form.fill());
    expectBlueAndGreenOnBlack(*form.shot);
    const int cellHeight = form.shot->height / 30;
    // The title's box: "─" from column 2 to 16 of picture row 1, "│" in columns 1 and 17 of row 2.
    for (int column = 1; column <= 15; ++column) {
        const std::set<int> lit = litLines(*form.shot, 0, column, true);
        EXPECT_GE(lit.size(), 1u) << "column " << column + 1;
        EXPECT_LE(lit.size(), 2u) << "a line across, in column " << column + 1;
    }
    for (int column : {0, 16}) {
        EXPECT_LE(litLines(*form.shot, 1, column, false).size(), 2u) << "a line down";
        EXPECT_GE(litLines(*form.shot, 1, column, true).size(),
                  static_cast<std::size_t>(cellHeight - 1))
            << "the whole cell down";
    }
}

// xterm's own cursor style (a steady block, which DECRQSS reports as "1$r2 q") is the one it
// has after the program too, here ended by SIGTERM from the selector: not xterm's default.
TEST(Xterm, TheCursorsOwnStyleIsGivenBackAtTheEnd) {
    std::string missing;
    if (!toolsInstalled({"Xvfb", "xterm"}, missing)) {
        GTEST_SKIP() << missing << " is not installed (scripts/packages/colour.txt)";
    }
    const ScratchDir scratch;
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const std::string ask = "printf '\\033P$q q\\033\\\\'; timeout --foreground 5 head -c 10";
    const std::string script = "cd \"$0\" && stty raw -echo && " + ask +
                               " >before && timeout --foreground -s TERM 3 \"$1\"; " + ask +
                               " >after; stty sane; touch done; sleep 60";
    const Child terminal({"env", "-i", "DISPLAY=" + display.name(), "LANG=C.UTF-8",
                          "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + scratch.path().string(),
                          "xterm", "-geometry", "80x30+0+0", "-e", "sh", "-c", script,
                          scratch.path().string(), OBC_APPGEN_PATH});
    const auto until = Clock::now() + 20s;
    while (!std::filesystem::exists(scratch.path() / "done") && Clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(std::filesystem::exists(scratch.path() / "done"));
    EXPECT_EQ(readFile(scratch.path() / "before"), "\x1bP1$r2 q\x1b\\");
    EXPECT_EQ(readFile(scratch.path() / "after"), "\x1bP1$r2 q\x1b\\");
}

// rxvt-unicode given xterm's TERM is still told apart (COLORTERM=rxvt...) and drawn in 256
// colours: no cell keeps a colour it showed earlier (dark red rectangles over blanks).
TEST(Urxvt, WithXtermsTermTheFilledFormHasNoGhostColours) {
    std::string missing;
    if (!toolsInstalled({"Xvfb", "urxvt", "xdotool", "xwd"}, missing)) {
        GTEST_SKIP() << missing << " is not installed (scripts/packages/bbs-terminal.txt)";
    }
    FilledForm form(
        {"urxvt", "+sb", "-b", "0", "-bw", "0", "-geometry", "80x30+0+0", "-tn", "xterm-256color"},
        "urxvt", "C.UTF-8", true);
    ASSERT_TRUE(form.fill());
    expectBlueAndGreenOnBlack(*form.shot);
    // This build of urxvt maps 24-bit colours to its own table; the program must not send them.
    const std::string sent = form.recording();
    EXPECT_NE(sent.find("\x1b[38;5;"), std::string::npos);
    EXPECT_EQ(sent.find("\x1b[38;2;"), std::string::npos);
}

}  // namespace
}  // namespace obc::test
