// Window probe: obc-appgen --window on a virtual X server (Xvfb, 1600 by 1100, so the picture
// shows at scale 2), measured from outside: the time from the start to the first frame, the CPU
// of a palette step of the title fade and the fade's frames, the CPU while waiting for a key in
// the selector and in an answer, the time from a key going down to the changed frame, and the
// peak resident memory. OBC_PROBE_PROGRAM names another build of obc-appgen to measure (with its
// obc-appgen-window beside it).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "console/window/font_file.hpp"
#include "e2e/program_texts.hpp"
#include "probe_support.hpp"
#include "window/picture_reader.hpp"
#include "window/x_session.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
using obc::test::Capture;
using obc::test::PictureReader;
using obc::test::Rgb;
using obc::test::SteadyClock;
using obc::test::XClient;

constexpr int kScale = 2;
constexpr Millis kIdleWindow = 10s;
constexpr int kPresses = 40;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "probe failed: %s\n", what.c_str());
    std::exit(1);
}

// One run of the program in the window, ended by SIGKILL when the probe is done with it.
class Run {
public:
    Run(XClient& client, const std::string& display) : client_(client) {
        start_ = SteadyClock::now();
        const char* other = std::getenv("OBC_PROBE_PROGRAM");
        pid_ = obc::test::spawnProgram({other != nullptr ? other : OBC_APPGEN_PATH, "--window"},
                                       {"DISPLAY=" + display, "HOME=" + scratch_.path().string(),
                                        "LANG=C.UTF-8", "PATH=/usr/bin:/bin"},
                                       scratch_.path().string());
        const auto window = client_.waitForWindow("obc-appgen", 20s);
        if (!window) {
            fail("no window");
        }
        window_ = *window;
        mapped_ = SteadyClock::now();
    }
    ~Run() {
        ::kill(pid_, SIGKILL);
        obc::test::waitForChild(pid_, 10s);
    }

    pid_t pid() const { return pid_; }
    Window window() const { return window_; }
    double mappedMs() const { return millisBetween(start_, mapped_); }
    double msSinceStart(SteadyClock::time_point at) const { return millisBetween(start_, at); }
    Capture shot() { return client_.capture(window_, 0, 0, 640 * kScale, 480 * kScale); }

private:
    XClient& client_;
    obc::test::ScratchDir scratch_;
    pid_t pid_ = -1;
    Window window_ = 0;
    SteadyClock::time_point start_, mapped_;
};

// Until the window shows a picture of its own: four pixels in a row black, which the server's
// background (a weave of black and white) never is. Then until the credit's first red.
std::pair<double, double> firstFramesMs(XClient& client, Run& run) {
    const auto until = SteadyClock::now() + 10s;
    double black = -1;
    while (SteadyClock::now() < until) {
        if (black < 0) {
            const Capture strip = client.capture(run.window(), 4, 4, 4, 1);
            if (strip.width == 4 &&
                std::all_of(strip.pixels.begin(), strip.pixels.end(), [](const Rgb& p) {
                    return p == Rgb{0, 0, 0};
                })) {
                black = run.msSinceStart(SteadyClock::now());
            }
            continue;
        }
        const Capture credit =
            client.capture(run.window(), 27 * 8 * kScale, 0, 8 * kScale, 16 * kScale);
        if (std::any_of(credit.pixels.begin(), credit.pixels.end(),
                        [](const Rgb& p) { return p.red > 0; })) {
            return {black, run.msSinceStart(SteadyClock::now())};
        }
    }
    fail("no first frame");
}

struct FadeFigures {
    int stepsSeen = 0;      // changes of the credit's colour seen
    int levelsMissing = 0;  // of the 159 the three ramps write
    double seconds = 0;     // from the first red to the end of the third ramp
    double cpuPerStepMs = 0;
};

int redOf(int level) {
    return static_cast<int>(std::lround(level * 255.0 / 63.0));
}

// Samples a set pixel of the credit as fast as the server answers, through the three ramps.
FadeFigures measureFade(XClient& client, Run& run, const obc::VgaFont& font) {
    int gx = 0;
    int gy = 0;
    while ((font.glyphs['o'][static_cast<std::size_t>(gy)] & (0x80 >> gx)) == 0) {
        gx = (gx + 1) % 8;
        gy += gx == 0 ? 1 : 0;
    }
    const int x = (27 * 8 + gx) * kScale;
    const int y = gy * kScale;
    std::vector<int> expected;  // the reds of the 159 writes in order
    for (int level = 1; level <= 53; ++level)
        expected.push_back(redOf(level));
    for (int level = 52; level >= 0; --level)
        expected.push_back(redOf(level));
    for (int level = 1; level <= 53; ++level)
        expected.push_back(redOf(level));

    FadeFigures f;
    std::vector<int> seen;
    int last = 0;
    int ramps = 0;
    double cpuStart = 0;
    SteadyClock::time_point first{};
    const auto until = SteadyClock::now() + 15s;
    while (ramps < 3 && SteadyClock::now() < until) {
        const int red = client.pixel(run.window(), x, y).red;
        if (red == last || red < 0) {
            continue;
        }
        if (seen.empty()) {
            first = SteadyClock::now();
            cpuStart = cpuSeconds(run.pid());
        }
        seen.push_back(red);
        const bool top = red == redOf(53);
        ramps += (top || red == 0) ? 1 : 0;
        last = red;
    }
    if (ramps < 3) {
        fail("the fades did not end");
    }
    f.seconds = millisBetween(first, SteadyClock::now()) / 1000;
    f.cpuPerStepMs =
        (cpuSeconds(run.pid()) - cpuStart) * 1000 / static_cast<double>(expected.size() - 1);
    f.stepsSeen = static_cast<int>(seen.size());
    // Levels of the ramps that were never seen, in order.
    std::size_t at = 0;
    for (int red : seen) {
        while (at < expected.size() && expected[at] != red) {
            ++f.levelsMissing;
            ++at;
        }
        ++at;
    }
    return f;
}

bool waitsForRow(Run& run, const PictureReader& reader, int row, const std::string& text) {
    const auto until = SteadyClock::now() + 20s;
    while (SteadyClock::now() < until) {
        const Capture shot = run.shot();
        if (shot.width > 0 && reader.rowText(shot, row).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

double idlePercent(pid_t pid, Millis window) {
    const double before = cpuSeconds(pid);
    const auto start = SteadyClock::now();
    std::this_thread::sleep_for(window);
    return (cpuSeconds(pid) - before) / (millisBetween(start, SteadyClock::now()) / 1000) * 100;
}

// From a key sent to the window until the selector's row shows the next line.
std::vector<double> keyLatencies(XClient& client, Run& run) {
    std::vector<double> latencies;
    const int top = 13 * 16 * kScale;
    for (int press = 0; press < kPresses; ++press) {
        const Capture before = client.capture(run.window(), 0, top, 640 * kScale, 16 * kScale);
        const auto sent = SteadyClock::now();
        client.sendKey(run.window(), press % 2 == 0 ? XK_Down : XK_Up);
        for (;;) {
            const Capture now = client.capture(run.window(), 0, top, 640 * kScale, 16 * kScale);
            if (now.pixels != before.pixels) {
                latencies.push_back(millisBetween(sent, SteadyClock::now()));
                break;
            }
            if (SteadyClock::now() - sent > 2s) {
                fail("a key changed nothing");
            }
        }
        std::this_thread::sleep_for(150ms);
    }
    return latencies;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc, argv, 11);
    if (!std::filesystem::exists(obc::kDefaultFontPath)) {
        fail(std::string(obc::kDefaultFontPath) + " is needed (package console-data)");
    }
    const obc::VgaFont font = obc::loadFontFile(obc::kDefaultFontPath);
    const PictureReader reader(font, kScale);
    obc::test::VirtualDisplay display;
    XClient client(display.name());

    std::vector<double> mapped, firstFrame, firstCredit;
    for (int run = 0; run < runs; ++run) {
        Run one(client, display.name());
        mapped.push_back(one.mappedMs());
        const auto [frame, credit] = firstFramesMs(client, one);
        firstFrame.push_back(frame);
        firstCredit.push_back(credit);
    }

    Run run(client, display.name());
    const FadeFigures fade = measureFade(client, run, font);
    if (!waitsForRow(run, reader, 14, std::string(words(kDistroLine)))) {
        fail("no selector");
    }
    std::this_thread::sleep_for(500ms);
    const double selectorIdle = idlePercent(run.pid(), kIdleWindow);
    const std::vector<double> latencies = keyLatencies(client, run);
    client.sendKey(run.window(), XK_Return);
    if (!waitsForRow(run, reader, 2, "Distro Infoform")) {
        fail("no form");
    }
    std::this_thread::sleep_for(500ms);
    const double answerIdle = idlePercent(run.pid(), kIdleWindow);
    const auto peak = peakResidentKb(run.pid());

    std::printf("window probe, Xvfb 1600x1100, scale %d\n", kScale);
    std::printf("start to window mapped (median of %d):  %.1f ms (max %.1f)\n", runs,
                median(mapped), maxOf(mapped));
    std::printf("start to first frame (median of %d):    %.1f ms (max %.1f)\n", runs,
                median(firstFrame), maxOf(firstFrame));
    std::printf("start to the credit's first red:         %.1f ms (max %.1f)\n",
                median(firstCredit), maxOf(firstCredit));
    std::printf("title fade: %d colour changes seen of 159 writes, %d levels missing, %.3f s\n",
                fade.stepsSeen, fade.levelsMissing, fade.seconds);
    std::printf("CPU per palette step of the title fade: %.3f ms\n", fade.cpuPerStepMs);
    std::printf("CPU waiting in the selector, 10 s:      %.3f %%\n", selectorIdle);
    std::printf("CPU waiting in an answer, 10 s:         %.3f %%\n", answerIdle);
    std::printf("key-down to changed frame (%d presses): %.2f ms median (max %.2f)\n", kPresses,
                median(latencies), maxOf(latencies));
    std::printf("peak resident memory (VmHWM):           %ld kB\n", peak.value_or(-1));
    return 0;
}
