#include <string>

#include "screens/closing_screen.hpp"
#include "screens/fixed_texts.hpp"
#include "screens_fixture.hpp"

namespace obc::test {
namespace {

constexpr Time kFades = 265 * ScriptedDevice::kFrame;

TEST_F(ScreensTest, ClosingScreenFadesFiveRampsEndingAtTheTop) {
    device.keyDown(kFades + Time{1});
    showClosingScreen(console, SavedFile{"JD", "JD.APP"});
    EXPECT_EQ(fadeLevels(),
              joined({ramp(1, 53), ramp(52, 0), ramp(1, 53), ramp(52, 0), ramp(1, 53)}));
    expectDrawnOnlyDuringFirstRamp({{1, 25, authorCredit}, {2, 28, productionCredit}}, 265);
}

// One initial gives a name in columns 19 to 23, eight give one in columns 19 to 30.
class ClosingScreenName : public ScreensTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ClosingScreenName, ShowsTheSendingLinesAndTheFileName) {
    const std::string& initials = GetParam();
    device.keyDown(kFades + Time{1});
    console.writeText("what the form left");
    showClosingScreen(console, SavedFile{initials, initials + ".APP"});
    const Screen& screen = console.screen();
    EXPECT_TRUE(shows(1, 25, authorCredit, 11));
    EXPECT_TRUE(shows(2, 28, productionCredit, 11));
    EXPECT_TRUE(shows(
        5, 1, "  SeND DiS aPP To oNe oF THe HQ, oR To SiLeNT SToRM oR CRiMSON WaRDeN, aSaP!", 5));
    EXPECT_TRUE(shows(
        6, 1, "                 oR uPLoaD iT To vELVeT RoaDS @ " + std::string(boardNumber), 5));
    const std::string name = initials + ".APP";
    EXPECT_TRUE(shows(8, 1, "THe aPP FiLe iS, ", 1, false));
    EXPECT_TRUE(shows(8, 19, name, 2, false));
    EXPECT_EQ(cells(8, 1, 80),
              "THe aPP FiLe iS,  " + name + std::string(80 - 18 - name.size(), ' '));
    for (int row : {3, 4, 7}) {
        EXPECT_TRUE(rowEmpty(screen, row)) << row;
    }
    for (int row = 9; row <= Screen::kRows; ++row) {
        EXPECT_TRUE(rowEmpty(screen, row)) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Closing, ClosingScreenName, ::testing::Values("J", "JD", "ABCDEFGH"));

TEST_F(ScreensTest, KeyTypedDuringTheFadesWaitsWithoutShorteningThePause) {
    device.key(key::kEnter, Time{1'000'000});
    showClosingScreen(console, SavedFile{"JD", "JD.APP"});
    EXPECT_EQ(device.now(), kFades + ticksDuration(91));
    EXPECT_EQ(console.pollKey(), key::kEnter);
}

TEST_F(ScreensTest, KeyDuringTheFinalPauseEndsIt) {
    const Time pressed = kFades + Time{2'000'000};
    device.key(KeyResult("x"), pressed);
    showClosingScreen(console, SavedFile{"JD", "JD.APP"});
    EXPECT_EQ(device.now(), pressed);
}

}  // namespace
}  // namespace obc::test
