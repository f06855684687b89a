#include <string>

#include "screens/fixed_texts.hpp"
#include "screens/palette_fade.hpp"
#include "screens/title_screen.hpp"
#include "screens_fixture.hpp"

namespace obc::test {
namespace {

const std::string kRing = std::string(47, '\xDB');
const std::string kBoxTop = "\xDB\xDA" + std::string(43, '\xC4') + "\xBF\xDB";
const std::string kBoxBottom = "\xDB\xC0" + std::string(43, '\xC4') + "\xD9\xDB";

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
    expectDrawnOnlyDuringFirstRamp({{1, 28, productionCredit}, {20, 33, titleSlogan}}, 159);
}

TEST_F(TitleScreenTest, LeavesThePictureCursorAndColourForTheSelector) {
    showTitleScreen(console);
    const Screen& screen = console.screen();
    EXPECT_TRUE(shows(1, 28, productionCredit, 11));
    EXPECT_TRUE(shows(20, 33, titleSlogan, 11));
    EXPECT_TRUE(shows(10, 21, "oBSiDiAN Couriers Application Generator!", 3));
    EXPECT_TRUE(shows(12, 17, kRing, 1));
    EXPECT_TRUE(shows(13, 17, kBoxTop, 1));
    EXPECT_TRUE(shows(14, 17, "\xDB\xB3" + std::string(43, ' ') + "\xB3\xDB", 1));
    EXPECT_TRUE(shows(15, 17, kBoxBottom, 1));
    EXPECT_TRUE(shows(16, 17, kRing, 1));
    EXPECT_TRUE(shows(25, 21, "uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL", 5));
    EXPECT_TRUE(shows(26, 32, "eSC KeY To ABoRT!", 5));
    for (int row : {2, 3, 4, 5, 6, 7, 8, 9, 11, 17, 18, 19, 21, 22, 23, 24, 27, 28, 29, 30}) {
        EXPECT_TRUE(rowEmpty(screen, row)) << row;
    }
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
