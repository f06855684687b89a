#include <string>
#include <string_view>

#include "screens/closing_screen.hpp"
#include "screens_fixture.hpp"
#include "support/picture.hpp"

namespace obc::test {
namespace {

constexpr Time kFades = 265 * ScriptedDevice::kFrame;

constexpr std::string_view kAuthorCredit = "CoDeD bY oBSiDiAN CouRieRS 1996";
constexpr std::string_view kProductionCredit = "oBSiDiAN CouRieRS PReSeNT";

// The closing screen for the initials JD: the credits in colour 11 (B), the sending lines in 5,
// the file name's label in 1 and the name in 2.
// clang-format off
const Picture kClosingPicture = {
    {"                        CoDeD bY oBSiDiAN CouRieRS 1996",
     "                        BBBBB BB BBBBBBBB BBBBBBBB BBBB"},
    {"                           oBSiDiAN CouRieRS PReSeNT",
     "                           BBBBBBBB BBBBBBBB BBBBBBB"},
    {},
    {},
    {"  SeND DiS aPP To oNe oF THe HQ, oR To SiLeNT SToRM oR CRiMSON WaRDeN, aSaP!",
     "  5555 555 555 55 555 55 555 555 55 55 555555 55555 55 5555555 5555555 55555"},
    {"                 oR uPLoaD iT To vELVeT RoaDS @ 555-555-0142",
     "                 55 555555 55 55 555555 55555 5 555555555555"},
    {},
    {"THe aPP FiLe iS,  JD.APP",
     "111 111 1111 111  222222"},
};
// clang-format on

TEST_F(ScreensTest, ClosingScreenFadesFiveRampsEndingAtTheTop) {
    device.keyDown(kFades + Time{1});
    showClosingScreen(console, SavedFile{"JD", "JD.APP"});
    EXPECT_EQ(fadeLevels(),
              joined({ramp(1, 53), ramp(52, 0), ramp(1, 53), ramp(52, 0), ramp(1, 53)}));
    expectDrawnOnlyDuringFirstRamp({{1, 25, kAuthorCredit}, {2, 28, kProductionCredit}}, 265);
}

TEST_F(ScreensTest, ClosingScreenShowsTheCreditsTheSendingLinesAndTheFileName) {
    device.keyDown(kFades + Time{1});
    console.writeText("what the form left");
    showClosingScreen(console, SavedFile{"JD", "JD.APP"});
    EXPECT_TRUE(showsPicture(console.screen(), kClosingPicture));
}

// One initial gives a name in columns 19 to 23, eight give one in columns 19 to 30.
class ClosingScreenName : public ScreensTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ClosingScreenName, StandsTwoBlanksAfterTheCommaInGreen) {
    const std::string& initials = GetParam();
    device.keyDown(kFades + Time{1});
    showClosingScreen(console, SavedFile{initials, initials + ".APP"});
    const std::string name = initials + ".APP";
    EXPECT_TRUE(shows(8, 1, "THe aPP FiLe iS, ", 1, false));
    EXPECT_TRUE(shows(8, 19, name, 2, false));
    EXPECT_EQ(cells(8, 1, 80),
              "THe aPP FiLe iS,  " + name + std::string(80 - 18 - name.size(), ' '));
    for (int row = 9; row <= Screen::kRows; ++row) {
        EXPECT_TRUE(rowEmpty(console.screen(), row)) << row;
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
