#include <string>

#include "screens/palette_fade.hpp"
#include "screens/title_screen.hpp"
#include "screens_fixture.hpp"
#include "support/picture.hpp"
#include "title_picture.hpp"

namespace obc::test {
namespace {

class TitleScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        console.setColour(11);
    }
};

TEST_F(TitleScreenTest, FadesAttributeElevenUpDownAndUpAgain) {
    showTitleScreen(console);
    EXPECT_EQ(fadeLevels(), joined({ramp(1, 53), ramp(52, 0), ramp(1, 53)}));
    EXPECT_EQ(console.screen().palette[11], (Rgb6{53, 0, 0}));
    for (int attribute = 0; attribute < kPaletteSize; ++attribute) {
        if (attribute != 11) {
            EXPECT_EQ(console.screen().palette[static_cast<std::size_t>(attribute)],
                      kVgaPalette[static_cast<std::size_t>(attribute)]);
        }
    }
}

TEST_F(TitleScreenTest, CreditsAreDrawnAfterEachWriteOfTheFirstRampOnly) {
    showTitleScreen(console);
    expectDrawnOnlyDuringFirstRamp(
        {{1, 28, "oBSiDiAN CouRieRS PReSeNT"}, {20, 33, "oBSiDiAN iN '96!"}}, 159);
}

TEST_F(TitleScreenTest, LeavesThePictureCursorAndColourForTheSelector) {
    showTitleScreen(console);
    const Screen& screen = console.screen();
    EXPECT_TRUE(showsPicture(screen, kTitlePicture));
    EXPECT_EQ(screen.cursorRow, 27);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(screen.colour, 5);
}

TEST_F(TitleScreenTest, ReadsNoKeysTypedDuringTheFades) {
    device.keys({key::kDown, key::kEnter}, Time{0});
    showTitleScreen(console);
    EXPECT_EQ(console.pollKey(), key::kDown);
    EXPECT_EQ(console.pollKey(), key::kEnter);
}

TEST_F(ScreensTest, RampUpDrawsItsTextsInTheCurrentColourAndRampDownDrawsNothing) {
    console.setColour(7);
    PaletteFade fade(console);
    fade.rampUp({{3, 10, "one"}, {3, 12, "TWO"}});
    EXPECT_EQ(fadeLevels(), ramp(1, 53));
    // Texts are drawn in list order: the second covers the end of the first.
    EXPECT_TRUE(shows(3, 10, "onTWO", 7));
    fade.rampDown();
    EXPECT_EQ(fadeLevels(), joined({ramp(1, 53), ramp(52, 0)}));
    EXPECT_EQ(device.pictures().back().screen.cells, console.screen().cells);
    EXPECT_EQ(console.screen().palette[11], (Rgb6{0, 0, 0}));
}

}  // namespace
}  // namespace obc::test
