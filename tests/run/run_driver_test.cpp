#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "e2e/program_texts.hpp"
#include "run/run_driver.hpp"
#include "support/picture.hpp"
#include "support/read_file.hpp"
#include "support/scratch_dir.hpp"
#include "support/scripted_device.hpp"

namespace obc::test {
namespace {

namespace fs = std::filesystem;

constexpr Time kSecond{1'000'000};
const std::string kDistroTitle =
    "\xB3"
    "Distro Infoform"
    "\xB3";

// The restart notice in colour 2, the colour the form's answers left.
// clang-format off
const Picture kRestartPicture = {
    {"u NeeD To eNTeR SoMe SoRT oF iNiTiaLS FoR THe PRoGRaM",
     "2 2222 22 22222 2222 2222 22 22222222 222 222 2222222"},
    {"2 NaMe De aPP!",
     "2 2222 22 2222"},
    {},
    {"ReSTaRTiNG aPP GeNeRaToR",
     "2222222222 222 222222222"},
};
// clang-format on

// A whole run on a scripted device, in a directory of its own, with standard output and error
// going to files the test reads back.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.path() / "run";
        fs::create_directory(dir_);
        home_ = fs::current_path();
        fs::current_path(dir_);
        streams.outputFd = openStream(scratch_.path() / "out");
        streams.errorFd = openStream(scratch_.path() / "err");
    }
    void TearDown() override {
        fs::current_path(home_);
        ::close(streams.outputFd);
        ::close(streams.errorFd);
    }

    int run() { return runApplication(console, streams); }

    std::vector<std::string> filesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    std::string standardOutput() const { return readFile(scratch_.path() / "out"); }
    std::string standardError() const { return readFile(scratch_.path() / "err"); }

    // The answers of a form, each followed by Enter, all typed ahead.
    void answer(const std::vector<std::string>& answers) {
        for (const auto& text : answers) {
            device.text(text);
            device.key(key::kEnter);
        }
    }

    ScriptedDevice device;
    Console console{device};
    StandardStreams streams;

private:
    static int openStream(const fs::path& path) {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    ScratchDir scratch_;  // the run's directory, and its standard output and error beside it
    fs::path dir_;
    fs::path home_;
};

struct CompletedCase {
    const char* name;
    friend void PrintTo(const CompletedCase& c, std::ostream* os) { *os << c.name; }
    std::vector<KeyResult> selectorKeys;
    std::size_t fields;
    std::string initials;
    std::string fileName;
};

class Completed : public RunTest, public ::testing::WithParamInterface<CompletedCase> {};

TEST_P(Completed, WritesOneFileShowsItsNameAndSaysSoAfterTheScreen) {
    const CompletedCase& c = GetParam();
    for (const auto& k : c.selectorKeys) {
        device.key(k);
    }
    std::vector<std::string> answers(c.fields, "");
    answers[2] = c.initials;
    answer(answers);

    EXPECT_EQ(run(), 0);
    EXPECT_EQ(filesLeft(), std::vector<std::string>{c.fileName});
    const Screen& closing = device.lastPicture();
    EXPECT_EQ(closing.rowText(8).substr(18, c.fileName.size()), c.fileName);
    EXPECT_FALSE(device.inColourMode());
    EXPECT_EQ(device.colourModeEntries(), 1);
    EXPECT_EQ(standardOutput(), "obc-appgen: application saved as " + c.fileName + "\n");
    EXPECT_EQ(standardError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Run, Completed,
    ::testing::Values(
        CompletedCase{"Distro", {key::kEnter}, 12, "jd", "JD.APP"},
        CompletedCase{"Coder", {key::kDown, key::kEnter}, 11, "x", "X.APP"},
        CompletedCase{
            "CourierWithLongInitials", {key::kUp, key::kEnter}, 10, "abcdefghij", "ABCDEFGH.APP"}),
    [](const ::testing::TestParamInfo<CompletedCase>& p) { return std::string(p.param.name); });

// The program ignores SIGPIPE, so a standard output that nobody reads gives a write error.
TEST_F(RunTest, ASavedFileThatCannotBeReportedIsSaidOnStandardError) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    ::close(streams.outputFd);
    streams.outputFd = ends[1];
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    device.key(key::kEnter);
    answer({"", "", "jd", "", "", "", "", "", "", "", "", ""});
    const int status = run();
    ::sigaction(SIGPIPE, &before, nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(filesLeft(), std::vector<std::string>{"JD.APP"});
    EXPECT_EQ(standardError(), "obc-appgen: cannot report the saved file: Broken pipe\n");
}

TEST_F(RunTest, EscInTheSelectorEndsWithStatusZeroAndNoFile) {
    device.key(key::kEsc);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(filesLeft().empty());
    EXPECT_FALSE(device.inColourMode());
    EXPECT_EQ(device.lastPicture().rowText(14).substr(27, 27), kAbortNotice);
    EXPECT_EQ(standardOutput(), "");
}

// Index of the first picture that shows a text at the start of a row, from a picture on.
std::size_t findPicture(const ScriptedDevice& device, int row, const std::string& text,
                        std::size_t from = 0) {
    const auto& pictures = device.pictures();
    for (std::size_t i = from; i < pictures.size(); ++i) {
        if (pictures[i].screen.rowText(row).starts_with(text)) {
            return i;
        }
    }
    return pictures.size();
}

struct RestartCase {
    const char* name;
    friend void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }
    KeyResult cuttingKey;  // pressed during the restart notice
    bool formShown;        // whether the second attempt reaches the Distro form
};

class Restart : public RunTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, EmptyInitialsShowTheNoticeAndStartAgainFromTheTitle) {
    const RestartCase& c = GetParam();
    device.key(key::kEnter);
    answer({"name", "alias", ""});
    // The notice's pause starts once the title screen's fades are over, and runs 5 seconds.
    const Time cut = 4 * kSecond;
    device.key(c.cuttingKey, cut);
    // If the form comes up again, Ctrl-C in its first answer ends the run; a key answers the
    // break prompt.
    device.key(key::kCtrlC, cut);
    device.key(KeyResult("k"), 100 * kSecond);

    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(filesLeft().empty());
    EXPECT_FALSE(device.inColourMode());
    EXPECT_EQ(device.colourModeEntries(), 2);
    EXPECT_EQ(device.textModeEntries(), 2);

    // The notice, in the form's answer colour, on a cleared screen.
    const std::size_t notice = findPicture(device, 1, "u NeeD To eNTeR");
    ASSERT_LT(notice, device.pictures().size());
    const Screen& shown = device.pictures()[notice].screen;
    EXPECT_TRUE(showsPicture(shown, kRestartPicture));

    // The second attempt fades exactly as the first, from the default palette on a blank screen,
    // as soon as the key cut the notice short.
    const auto& writes = device.paletteWrites();
    ASSERT_EQ(writes.size(), 2 * 159u);
    for (std::size_t i = 0; i < 159; ++i) {
        ASSERT_EQ(writes[159 + i].colour, writes[i].colour) << i;
    }
    EXPECT_EQ(writes[159].at, cut);
    const std::size_t secondTitle = notice + 1;
    ASSERT_LT(secondTitle, device.pictures().size());
    const Screen& fresh = device.pictures()[secondTitle].screen;
    Palette expected = kVgaPalette;
    expected[11] = {1, 0, 0};
    EXPECT_EQ(fresh.palette, expected);
    for (int row = 1; row <= Screen::kRows; ++row) {
        EXPECT_EQ(fresh.rowText(row), std::string(80, ' ')) << row;
    }

    // The key that cut the notice short is the first key the selector sees.
    const bool formShown =
        findPicture(device, 2, kDistroTitle, secondTitle) < device.pictures().size();
    EXPECT_EQ(formShown, c.formShown);
    if (!c.formShown) {
        EXPECT_EQ(device.lastPicture().rowText(14).substr(27, 27), kAbortNotice);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Run, Restart,
    ::testing::Values(RestartCase{"EnterChoosesDistroAtOnce", key::kEnter, true},
                      RestartCase{"EscAbortsAtOnce", key::kEsc, false}),
    [](const ::testing::TestParamInfo<RestartCase>& p) { return std::string(p.param.name); });

// Uncut, the restart notice stands 5 seconds (91 ticks) before the title's first fade begins.
TEST_F(RunTest, TheRestartNoticeStandsFiveSeconds) {
    device.key(key::kEnter);
    answer({"name", "alias", ""});
    device.key(key::kEsc, 100 * kSecond);  // leaves the second selector
    EXPECT_EQ(run(), 0);
    const std::size_t notice = findPicture(device, 1, "u NeeD To eNTeR");
    ASSERT_LT(notice, device.pictures().size());
    const auto& writes = device.paletteWrites();
    ASSERT_EQ(writes.size(), 2 * 159u);
    EXPECT_EQ(writes[159].at - device.pictures()[notice].at, ticksDuration(91));
}

TEST_F(RunTest, AFailedFileEndsWithItsStatusAndNoClosingScreen) {
    device.key(key::kEnter);
    answer({"", "", "a*b", "", "", "", "", "", "", "", "", ""});
    EXPECT_EQ(run(), 255);
    EXPECT_TRUE(filesLeft().empty());
    EXPECT_FALSE(device.inColourMode());
    EXPECT_EQ(device.paletteWrites().size(), 159u) << "the closing screen's fades ran";
    EXPECT_NE(standardOutput().find("Bad file name"), std::string::npos) << standardOutput();
}

// Typed glyphs below 32 are answers like any other: the section sign, the pilcrow and the smiley
// reach the file.
TEST_F(RunTest, TypedGlyphsBelow32ReachTheFile) {
    device.key(key::kEnter);
    answer(
        {"a\x15"
         "b\x14"
         "c\x01"
         "d",
         "", "jd", "", "", "", "", "", "", "", "", ""});
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(filesLeft(), std::vector<std::string>{"JD.APP"});
    std::ifstream in(fs::path("JD.APP"), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(file.find("a\x15"
                        "b\x14"
                        "c\x01"
                        "d"),
              std::string::npos);
}

TEST_F(RunTest, ASmileyInTheInitialsIsABadFileName) {
    device.key(key::kEnter);
    answer({"", "", "j\x01", "", "", "", "", "", "", "", "", ""});
    EXPECT_EQ(run(), 255);
    EXPECT_TRUE(filesLeft().empty());
    EXPECT_NE(standardOutput().find("Bad file name"), std::string::npos) << standardOutput();
}

}  // namespace
}  // namespace obc::test
