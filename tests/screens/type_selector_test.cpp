#include <ostream>
#include <string>
#include <vector>

#include "e2e/program_texts.hpp"
#include "screens/title_screen.hpp"
#include "screens/type_selector.hpp"
#include "screens_fixture.hpp"
#include "title_picture.hpp"

namespace obc::test {
namespace {

// The title screen with the abort notice in colour 3 over the selector's line.
Picture abortPicture() {
    Picture picture = kTitlePicture;
    // clang-format off
    picture[13] = {"                █│               You aBoRTeD Me!             │█",
                   "                11               333 3333333 333             11"};
    // clang-format on
    return picture;
}

// Row 14 inside the frame: columns 19 to 61, with a line from column 28.
std::string insideWith(const std::string& line) {
    std::string inside(43, ' ');
    inside.replace(9, line.size(), line);
    return inside;
}

// The selector runs on the title screen, as in the program.
class TypeSelectorTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        console.setColour(11);
        showTitleScreen(console);
    }
    void expectRow14(const std::string& line, int colour) {
        EXPECT_EQ(cells(14, 17, 2), "\xDB\xB3");
        EXPECT_TRUE(shows(14, 19, insideWith(line), colour, false));
        EXPECT_EQ(cells(14, 62, 2), "\xB3\xDB");
    }
};

struct CycleCase {
    const char* name;
    friend void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }
    std::vector<KeyResult> keys;  // Enter follows
    AppKind chosen;
    std::string_view line;
};

class Cycling : public TypeSelectorTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(Cycling, ChoosesTheKindShownAndLeavesOnlyItsLine) {
    const CycleCase& c = GetParam();
    for (const auto& k : c.keys) {
        device.key(k);
    }
    device.key(key::kEnter);
    EXPECT_EQ(selectKind(console), KindChoice{c.chosen});
    expectRow14(std::string(c.line), 2);
}

const KeyResult kF1 = extendedKey(scan::kF1);
const KeyResult kF12 = extendedKey(scan::kF12);

INSTANTIATE_TEST_SUITE_P(
    Selector, Cycling,
    ::testing::Values(
        CycleCase{"EnterTakesDistroFirst", {}, AppKind::distro, kDistroLine},
        CycleCase{"DownShowsCoder", {key::kDown}, AppKind::coder, kCoderLine},
        CycleCase{"UpFromTheStartShowsCourier", {key::kUp}, AppKind::courier, kCourierLine},
        CycleCase{"ThreeDownsComeBackToDistro",
                  {key::kDown, key::kDown, key::kDown},
                  AppKind::distro,
                  kDistroLine},
        CycleCase{"CourierThenDownCoversTheShorterLine",
                  {key::kUp, key::kDown},
                  AppKind::distro,
                  kDistroLine},
        CycleCase{"CoderCoversCourier", {key::kUp, key::kUp}, AppKind::coder, kCoderLine},
        CycleCase{"DownThenUpIsDistro", {key::kDown, key::kUp}, AppKind::distro, kDistroLine},
        CycleCase{"HeldDownMovesOnceARepeat",
                  {key::kDown, key::kDown, key::kDown, key::kDown, key::kDown},
                  AppKind::courier,
                  kCourierLine},
        CycleCase{"OtherKeysChangeNothing",
                  {key::kLeft, key::kRight, key::kPageUp, key::kPageDown, key::kHome, key::kEnd,
                   kF1, kF12, KeyResult("a"), KeyResult("7"), KeyResult(" "), key::kCtrlC,
                   key::kCtrlBreak, KeyResult("P"), KeyResult("H"), KeyResult(1, '\0'),
                   KeyResult("\r\r"), KeyResult{'\0', 'P', 'P'}, extendedKey(152)},  // Alt-Up
                  AppKind::distro,
                  kDistroLine}),
    [](const ::testing::TestParamInfo<CycleCase>& c) { return std::string(c.param.name); });

TEST_F(TypeSelectorTest, IgnoredKeysRedrawNothing) {
    device.key(key::kDown);
    for (const auto& k : {key::kLeft, key::kRight, key::kPageUp, extendedKey(scan::kF1),
                          KeyResult("x"), key::kCtrlC, key::kCtrlBreak}) {
        device.key(k, Time{1'000'000});
    }
    device.key(key::kEnter, Time{2'000'000});
    // Run to just before Enter: the coder line is shown, then only ignored keys follow.
    EXPECT_EQ(selectKind(console), KindChoice{AppKind::coder});
    const auto& pictures = device.pictures();
    std::size_t coderShown = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (cells(pictures[i].screen, 14, 28, 31) == kCoderLine) {
            coderShown = i;
            break;
        }
    }
    ASSERT_GT(coderShown, 0u);
    EXPECT_EQ(pictures.size(), coderShown + 1) << "a picture changed after the coder line";
}

TEST_F(ScreensTest, KeysTypedDuringTheTitleScreenAreTakenInOrderBySelector) {
    device.keys({key::kDown, key::kDown, key::kEnter}, Time{0});
    console.setColour(11);
    showTitleScreen(console);
    EXPECT_EQ(selectKind(console), KindChoice{AppKind::courier});
}

TEST_F(TypeSelectorTest, EscShowsTheNoticeAndPausesTwoSeconds) {
    device.keys({key::kDown, key::kEsc});
    EXPECT_EQ(selectKind(console), aborted);
    EXPECT_TRUE(showsPicture(console.screen(), abortPicture()));
    const auto& shown = device.pictures().back();
    EXPECT_EQ(cells(shown.screen, 14, 28, 27), kAbortNotice);
    EXPECT_EQ(device.now() - shown.at, ticksDuration(36));
}

TEST_F(TypeSelectorTest, KeyDuringTheAbortPauseEndsIt) {
    const Time pressed = device.now() + Time{500'000};
    device.key(key::kEsc, device.now());
    device.key(KeyResult("q"), pressed);
    EXPECT_EQ(selectKind(console), aborted);
    EXPECT_EQ(device.now(), pressed);
}

}  // namespace
}  // namespace obc::test
