// Window memory probe: the peak resident memory of obc-appgen --window at scales 2 and 3, beside
// its floor, an SDL2 program that shows one black frame of the same size on its window's surface
// (bench/sdl_floor.c). Each runs on a virtual X server (Xvfb) sized so that the program picks
// that scale; the program is taken through its title fade to the Distro form's first answer, the
// floor is left a second after its window shows. Further arguments after the number of runs are
// other builds of obc-appgen (with their obc-appgen-window beside them), measured in the same run.

#include <cstdio>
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
using obc::test::SteadyClock;
using obc::test::XClient;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "probe failed: %s\n", what.c_str());
    std::exit(1);
}

// A started program, killed when the probe is done with it.
class Started {
public:
    Started(const std::vector<std::string>& argv, const std::string& display)
        : pid_(obc::test::spawnProgram(argv,
                                       {"DISPLAY=" + display, "HOME=" + scratch_.path().string(),
                                        "LANG=C.UTF-8", "PATH=/usr/bin:/bin"},
                                       scratch_.path().string())) {}
    ~Started() {
        ::kill(pid_, SIGKILL);
        obc::test::waitForChild(pid_, 10s);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    long peakKb() const {
        const auto peak = peakResidentKb(pid_);
        if (!peak) {
            fail("no VmHWM");
        }
        return *peak;
    }

private:
    obc::test::ScratchDir scratch_;
    pid_t pid_;
};

Window windowOf(XClient& client, const std::string& title) {
    const auto window = client.waitForWindow(title, 20s);
    if (!window) {
        fail("no window " + title);
    }
    return *window;
}

bool waitsForRow(XClient& client, Window window, const PictureReader& reader, int scale, int row,
                 const std::string& text) {
    const auto until = SteadyClock::now() + 20s;
    while (SteadyClock::now() < until) {
        const Capture shot = client.capture(window, 0, 0, 640 * scale, 480 * scale);
        if (shot.width > 0 && reader.rowText(shot, row).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

double floorPeakKb(XClient& client, const std::string& display, int scale) {
    const Started floor({OBC_SDL_FLOOR_PATH, std::to_string(scale)}, display);
    windowOf(client, "sdl floor");
    std::this_thread::sleep_for(1s);
    return static_cast<double>(floor.peakKb());
}

double programPeakKb(XClient& client, const std::string& display, const std::string& program,
                     const PictureReader& reader, int scale) {
    const Started run({program, "--window"}, display);
    const Window window = windowOf(client, "obc-appgen");
    if (!waitsForRow(client, window, reader, scale, 14, std::string(words(kDistroLine)))) {
        fail("no selector");
    }
    client.sendKey(window, XK_Return);
    if (!waitsForRow(client, window, reader, scale, 2, "Distro Infoform")) {
        fail("no form");
    }
    std::this_thread::sleep_for(500ms);
    return static_cast<double>(run.peakKb());
}

void measureScale(int scale, int runs, const std::vector<std::string>& programs,
                  const obc::VgaFont& font) {
    // Room for the picture at this scale and not the next.
    obc::test::VirtualDisplay display(640 * scale + 160, 480 * scale + 140);
    XClient client(display.name());
    const PictureReader reader(font, scale);
    std::vector<double> floor;
    std::vector<std::vector<double>> peaks(programs.size());
    for (int run = 0; run < runs; ++run) {  // interleaved: all see the same machine
        floor.push_back(floorPeakKb(client, display.name(), scale));
        for (std::size_t i = 0; i < programs.size(); ++i) {
            peaks[i].push_back(programPeakKb(client, display.name(), programs[i], reader, scale));
        }
    }
    std::printf("scale %d, peak resident memory (VmHWM), median of %d runs:\n", scale, runs);
    std::printf("  %-40s %8.0f kB\n", "SDL2 floor, one black frame", median(floor));
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::printf("  %-40s %8.0f kB (max %.0f)  %.2f x the floor\n", programs[i].c_str(),
                    median(peaks[i]), maxOf(peaks[i]), median(peaks[i]) / median(floor));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc > 2 ? 2 : argc, argv, 5);
    const std::vector<std::string> programs = programsFromArguments(argc, argv);
    if (!std::filesystem::exists(obc::kDefaultFontPath)) {
        fail(std::string(obc::kDefaultFontPath) + " is needed (package console-data)");
    }
    const obc::VgaFont font = obc::loadFontFile(obc::kDefaultFontPath);
    for (const int scale : {2, 3}) {
        measureScale(scale, runs, programs, font);
    }
    return 0;
}
