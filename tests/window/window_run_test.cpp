#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/window/font_file.hpp"
#include "support/read_file.hpp"
#include "support/scratch_dir.hpp"
#include "vga/psf_fixture.hpp"
#include "window/picture_reader.hpp"
#include "window/x_session.hpp"

namespace obc::test {
namespace {

using namespace std::chrono_literals;

constexpr int kScale = 2;  // what the virtual display's 1600 by 1100 pixels give
constexpr int kWidth = 640 * kScale;
constexpr int kHeight = 480 * kScale;
constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kGreen{0, 170, 0};

// `obc-appgen --window` on a virtual display of its own, typed at with xdotool, its picture read
// back through Xlib.
class WindowRun : public testing::Test {
protected:
    void SetUp() override {
        if (!programExists("Xvfb") || !programExists("xdotool")) {
            GTEST_SKIP() << "Xvfb and xdotool are needed (packages xvfb, xdotool)";
        }
        if (!std::filesystem::exists(kDefaultFontPath)) {
            GTEST_SKIP() << kDefaultFontPath << " is needed (package console-data)";
        }
        font_ = loadFontFile(kDefaultFontPath);
        reader_ = std::make_unique<PictureReader>(font_, kScale);
        display_ = std::make_unique<VirtualDisplay>();
        client_ = std::make_unique<XClient>(display_->name());
    }

    // Starts the program with these arguments, in a session of its own (no controlling terminal
    // where `detached`), and waits for its window. `fileSizeLimited`: under "ulimit -f 0", so
    // that no file can grow at all.
    void start(std::vector<std::string> arguments = {"--window"}, bool detached = false,
               bool fileSizeLimited = false) {
        const std::string dir = scratch_.path().string();
        arguments.insert(arguments.begin(), OBC_APPGEN_PATH);
        if (fileSizeLimited) {
            arguments.insert(arguments.begin(),
                             {"/bin/sh", "-c", "ulimit -f 0 && exec \"$@\"", "sh"});
        }
        pid_ =
            spawnProgram(arguments, environment(), dir, dir + "/stdout", dir + "/stderr", detached);
        const auto window = client_->waitForWindow("obc-appgen", 20s);
        ASSERT_TRUE(window) << "no window came up";
        window_ = *window;
    }

    // The program's own environment, with the display.
    std::vector<std::string> environment() const {
        std::vector<std::string> env = programEnvironment(home_.path());
        env.push_back("DISPLAY=" + display_->name());
        return env;
    }

    // Nothing the program started outlives it.
    void TearDown() override {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            waitForChild(pid_, 10s);
        }
        const std::vector<pid_t> left = processesWithHome(home_.path());
        EXPECT_EQ(left, std::vector<pid_t>{}) << "processes of the program left running";
        for (pid_t pid : left) {
            ::kill(pid, SIGKILL);
        }
    }

    Capture shot() { return client_->capture(window_, 0, 0, kWidth, kHeight); }

    // Waits until the picture shows `text` at a row and column.
    testing::AssertionResult waitsToShow(int row, int column, const std::string& text,
                                         std::chrono::milliseconds patience = 20s) {
        const auto until = SteadyClock::now() + patience;
        std::string seen;
        while (SteadyClock::now() < until) {
            if (const auto status = waitForEnd(0ms)) {
                return testing::AssertionFailure() << "the program ended, status " << *status
                                                   << ", before row " << row << " showed " << text;
            }
            const Capture picture = shot();
            if (picture.width == kWidth) {
                seen = reader_->rowText(picture, row);
                if (seen.size() >= static_cast<std::size_t>(column - 1) &&
                    seen.substr(static_cast<std::size_t>(column - 1)).starts_with(text)) {
                    return testing::AssertionSuccess();
                }
            }
            std::this_thread::sleep_for(20ms);
        }
        return testing::AssertionFailure() << "row " << row << " shows \"" << seen << "\"";
    }

    // A picture in which every cell reads as a glyph: the cursor's blink off.
    Capture steadyShot() {
        Capture picture = shot();
        for (int tries = 0; tries < 100 && !reader_->readsWhole(picture); ++tries) {
            std::this_thread::sleep_for(20ms);
            picture = shot();
        }
        return picture;
    }

    void key(const std::string& name) {
        client_->xdotool({"key", "--window", std::to_string(window_), name});
    }
    void type(const std::string& text) {
        client_->xdotool({"type", "--window", std::to_string(window_), "--delay", "15", text});
    }

    // Starts the program and chooses Distro, the selector's first line: its form is then shown.
    void startOnTheDistroForm(bool fileSizeLimited = false) {
        ASSERT_NO_FATAL_FAILURE(start({"--window"}, false, fileSizeLimited));
        ASSERT_TRUE(waitsToShow(14, 28, "     aPPLY FoR DiSTRo"));
        key("Return");
        ASSERT_TRUE(waitsToShow(2, 1,
                                "\xB3"
                                "Distro Infoform"
                                "\xB3"));
    }

    // Types each answer and Enter after it.
    void answer(std::initializer_list<const char*> answers) {
        for (const char* text : answers) {
            if (*text != '\0') {
                type(text);
            }
            key("Return");
        }
    }

    std::optional<int> waitForEnd(std::chrono::milliseconds patience = 30s) {
        auto status = waitForChild(pid_, patience);
        ended_ = status.has_value();
        return status;
    }

    std::string file(const std::string& name) { return readFile(scratch_.path() / name); }

    VgaFont font_;
    std::unique_ptr<PictureReader> reader_;
    ScratchDir scratch_;  // the program's working folder, whose files the tests look at
    ScratchDir home_;
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<XClient> client_;
    pid_t pid_ = -1;
    bool ended_ = false;
    Window window_ = 0;
};

// The red of each of the 64 levels of the fade, 6 bits scaled to 8 as round(v * 255 / 63).
std::set<int> fadeReds() {
    std::set<int> reds;
    for (int level = 0; level <= 53; ++level) {
        reds.insert(static_cast<int>(std::lround(level * 255.0 / 63.0)));
    }
    return reds;
}

// A whole Coder run: the credits fade up, down and up in red, the form is filled and shows the
// answers in green over the blue template, the file is written and the program ends with 0.
TEST_F(WindowRun, CoderRunFromTheFadesToTheFile) {
    ASSERT_NO_FATAL_FAILURE(start());
    // A set pixel of the credit's first glyph, an 'o' at row 1, column 28.
    int gx = 0;
    int gy = 0;
    while ((font_.glyphs['o'][static_cast<std::size_t>(gy)] & (0x80 >> gx)) == 0) {
        gx = (gx + 1) % 8;
        gy += gx == 0 ? 1 : 0;
    }
    const int px = (27 * 8 + gx) * kScale;
    const int py = gy * kScale;
    const std::set<int> reds = fadeReds();
    std::vector<std::pair<SteadyClock::time_point, int>> samples;
    const auto until = SteadyClock::now() + 8s;
    enum { firstRise, fall, secondRise, done } phase = firstRise;
    SteadyClock::time_point riseStart{};
    SteadyClock::time_point riseEnd{};
    std::set<int> firstRiseReds;
    int firstRed = 0;
    while (phase != done && SteadyClock::now() < until) {
        const Rgb colour = client_->pixel(window_, px, py);
        ASSERT_TRUE(colour.green == 0 && colour.blue == 0 && reds.count(colour.red) == 1)
            << "not a level of the red fade: " << colour.red << "," << colour.green << ","
            << colour.blue;
        const auto now = SteadyClock::now();
        if (phase == firstRise) {
            if (colour.red > 0 && firstRiseReds.empty()) {
                riseStart = now;
                firstRed = colour.red;
            }
            if (colour.red > 0) {
                firstRiseReds.insert(colour.red);
            }
            if (colour.red == 215) {
                riseEnd = now;
                phase = fall;
            }
        } else if (phase == fall && colour.red == 0) {
            phase = secondRise;
        } else if (phase == secondRise && colour.red == 215) {
            phase = done;
        }
    }
    ASSERT_EQ(phase, done) << "the credit did not fade up, down and up again";
    // 53 steps of a 60 Hz display, each one seen: nearly every level shows, and from the first
    // level seen to the top the ramp takes a frame a level at least (a little less allowed for
    // the sampling). Sampling starts once the window is found, so the first levels may be gone.
    EXPECT_GE(firstRiseReds.size(), 40u);
    const auto firstLevel = std::lround(firstRed * 63.0 / 255.0);
    EXPECT_GE(riseEnd - riseStart, (53 - firstLevel) * 15'800us) << "from level " << firstLevel;

    ASSERT_TRUE(waitsToShow(14, 28, "     aPPLY FoR DiSTRo"));
    const Capture title = steadyShot();
    EXPECT_EQ(reader_->rowText(title, 1), std::string(27, ' ') + "oBSiDiAN CouRieRS PReSeNT");
    EXPECT_EQ(reader_->rowText(title, 10).substr(20), "oBSiDiAN Couriers Application Generator!");
    key("Down");
    ASSERT_TRUE(waitsToShow(14, 28, "     aPPLY FoR CoDeR"));
    key("Return");
    ASSERT_TRUE(waitsToShow(2, 1,
                            "\xB3"
                            "Coder Infoform"
                            "\xB3"));
    answer({"n", "a", "Zx", "C", "", "", "", "a week", "", "r1"});
    type("r2");
    ASSERT_TRUE(waitsToShow(28, 1, "[r2."));
    const Capture form = steadyShot();
    const std::string dots32(32, '.');
    const std::vector<std::pair<int, std::string>> expectedRows = {
        {1, "\xDA" + std::string(14, '\xC4') + "\xBF"},
        {2,
         "\xB3"
         "Coder Infoform"
         "\xB3"},
        {3, "\xC0" + std::string(14, '\xC4') + "\xD9"},
        {4, ""},
        {5, "         Name:                 [n" + std::string(31, '.') + "]"},
        {7, "         Alias:                [a" + std::string(31, '.') + "]"},
        {9, "         Initials:             [Zx......]"},
        {10, "         (for filename"},
        {11, "         max 8 char.)"},
        {13, "         Language(s) you       [C.......] [........] [........] [........]"},
        {14, "         program in:"},
        {19, "         for a BBS:            [a week............]"},
        {23, "         neccessary:           [...-...-....]"},
        {25, "          why do u wish to join oBSiDiAN COURiERS?"},
        {27, "[r1" + std::string(55, '.') + "]"},
        {28, "[r2" + std::string(55, '.') + "]"},
        {29, ""},
        {30, ""},
    };
    for (const auto& [row, text] : expectedRows) {
        EXPECT_EQ(reader_->rowText(form, row), text) << "row " << row;
    }
    for (const auto& [row, column, ink] : {std::tuple{5, 33, kGreen},
                                           {5, 32, kBlue},
                                           {5, 34, kBlue},
                                           {9, 34, kGreen},
                                           {13, 33, kGreen},
                                           {28, 3, kGreen},
                                           {28, 4, kBlue},
                                           {2, 2, kBlue}}) {
        EXPECT_EQ(reader_->inkAt(form, row, column), ink) << "row " << row << ", column " << column;
    }
    key("Return");
    ASSERT_TRUE(waitsToShow(8, 19, "ZX.APP"));
    key("space");
    const auto status = waitForEnd();
    ASSERT_TRUE(status) << "still running after the closing screen";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_EQ(file("stdout"), "obc-appgen: application saved as ZX.APP\n");
    EXPECT_EQ(file("stderr"), "");
    EXPECT_EQ(file("ZX.APP"),
              "aPPLYiNG FoR CoDeR\r\n"
              "--------------------------------------\r\n"
              "\r\n"
              "NAME        :  n\r\n"
              "\r\n"
              "ALIAS       :  a\r\n"
              "\r\n"
              "PROGRAMMING :  C\r\n"
              "LANGUAGES   :  \r\n"
              "            :  \r\n"
              "            :  \r\n"
              "\r\n"
              "TIME TO CODE\r\n"
              "SMALL LOADER:  a week\r\n"
              "\r\n"
              "VOICE #     :  \r\n"
              "\r\n"
              "Y R U WORTHY:  r1\r\n"
              "            :  r2\r\n");
}

// Shift alone is a key going down: it ends the restart notice's pause long before its 5
// seconds. Closing the window then ends the program as a hang-up does, leaving no file.
TEST_F(WindowRun, ShiftEndsTheRestartPauseAndClosingIsAHangUp) {
    ASSERT_NO_FATAL_FAILURE(startOnTheDistroForm());
    answer({"n", "a", ""});
    ASSERT_TRUE(waitsToShow(4, 1, "ReSTaRTiNG aPP GeNeRaToR"));
    const auto shown = SteadyClock::now();
    key("Shift_L");
    // The next attempt starts with the title: the notice is gone.
    for (;;) {
        const Capture picture = shot();
        if (reader_->rowText(picture, 4).empty()) {
            break;
        }
        ASSERT_LT(SteadyClock::now() - shown, 3s) << "the pause did not end on Shift";
        std::this_thread::sleep_for(10ms);
    }
    client_->close(window_);
    const auto status = waitForEnd(10s);
    ASSERT_TRUE(status) << "still running after its window was closed";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << "status " << *status;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
        EXPECT_NE(entry.path().extension(), ".APP") << entry.path();
    }
    EXPECT_EQ(file("stderr"), "");
}

// In the window the window is the console: the failure report and its key prompt show there, and
// a standard output that is a file still receives the report's bytes.
TEST_F(WindowRun, FailureReportShowsInTheWindowAndGoesToRedirectedOutput) {
    ASSERT_NO_FATAL_FAILURE(startOnTheDistroForm());
    answer({"Jo Tester", "", "nodir/x", "", "", "", "", "", "", "", "", ""});
    ASSERT_TRUE(waitsToShow(29, 1, "Hit any key to return to system"));
    const std::string report = "Path not found in module .{8} at address [0-9A-F]{4}:[0-9A-F]{4}";
    const std::string reportRow = reader_->rowText(steadyShot(), 27);
    EXPECT_TRUE(std::regex_match(reportRow, std::regex(report))) << reportRow;
    EXPECT_TRUE(std::regex_match(file("stdout"), std::regex("\r\n" + report + "\r\n")))
        << file("stdout");
    std::this_thread::sleep_for(1500ms);  // past the short pause before the key is awaited
    ASSERT_FALSE(waitForEnd(0ms)) << "ended without a key";
    key("x");
    const auto status = waitForEnd(10s);
    ASSERT_TRUE(status) << "still running after the key";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255) << "status " << *status;
    EXPECT_EQ(file("stderr"), "");
}

// Under a file-size limit the application file's write fails as on a full disk: the report shows
// in the window, and after a key the program ends by itself with 255, not by the limit's signal,
// leaving no file behind, not even its hidden temporary one.
TEST_F(WindowRun, AFileSizeLimitIsAFullDiskWithItsReport) {
    ASSERT_NO_FATAL_FAILURE(startOnTheDistroForm(true));
    answer({"Jo Tester", "", "jt", "", "", "", "", "", "", "", "", ""});
    ASSERT_TRUE(waitsToShow(29, 1, "Hit any key to return to system"));
    const std::string reportRow = reader_->rowText(steadyShot(), 27);
    EXPECT_TRUE(std::regex_match(
        reportRow, std::regex("Disk full in module .{8} at address [0-9A-F]{4}:[0-9A-F]{4}")))
        << reportRow;
    std::this_thread::sleep_for(1500ms);  // past the short pause before the key is awaited
    key("x");
    const auto status = waitForEnd(10s);
    ASSERT_TRUE(status) << "still running after the key";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255) << "status " << *status;
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"stderr", "stdout"}));
}

// Started with no terminal but a display, as from a desktop menu, the program opens its window
// by itself.
TEST_F(WindowRun, WithoutATerminalButADisplayTheWindowOpensByItself) {
    ASSERT_NO_FATAL_FAILURE(start({}, true));
    EXPECT_TRUE(waitsToShow(14, 28, "     aPPLY FoR DiSTRo"));
    key("Escape");
    const auto status = waitForEnd(10s);
    ASSERT_TRUE(status) << "still running after Esc";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
}

// A font the window cannot use is refused before any window opens, with the font and the reason
// named; obc-appgen passes its arguments on to the window program.
TEST(WindowFont, RefusedFontsAreNamedWithTheirFault) {
    ScratchDir dir;
    const std::string text = (dir.path() / "text.psf").string();
    const std::string lacking = (dir.path() / "lacking.psf").string();
    std::ofstream(text) << "hello";
    const std::string fifo = (dir.path() / "fifo.psf").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string escaped = (dir.path() /
                                 "\x1b[2J\x9b"
                                 "31m.psf")
                                    .string();
    const auto font = PsfFixture{.psf2 = true, .table = true, .missingByte = 127}.bytes();
    std::ofstream(lacking, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()),
               static_cast<std::streamsize>(font.size()));
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{OBC_APPGEN_PATH, "--font", text}, "obc-appgen: font " + text + " is not a PSF font\n"},
        {{OBC_APPGEN_WINDOW_PATH, "--font=" + lacking},
         "obc-appgen: font " + lacking +
             " has no glyph for \xE2\x8C\x82 (U+2302, code page 437 byte 127)\n"},
        // A FIFO would hold the open until something writes to it.
        {{OBC_APPGEN_WINDOW_PATH, "--font", fifo},
         "obc-appgen: font " + fifo + " is not a regular file\n"},
        // Escape codes in a path are shown, not sent to the terminal.
        {{OBC_APPGEN_WINDOW_PATH, "--font", escaped},
         "obc-appgen: font " + dir.path().string() +
             "/\\x1b[2J\\x9b31m.psf cannot be opened: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const std::string err = (dir.path() / "stderr").string();
        const pid_t pid = spawnProgram(c.arguments, {"PATH=/usr/bin:/bin"}, dir.path().string(),
                                       "/dev/null", err);
        const auto status = waitForChild(pid, 20s);
        if (!status) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ASSERT_TRUE(status) << c.arguments.back() << " did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "status " << *status;
        EXPECT_EQ(readFile(err), c.message);
    }
}

}  // namespace
}  // namespace obc::test
