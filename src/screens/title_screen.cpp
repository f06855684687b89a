#include "screens/title_screen.hpp"

#include <array>

#include "screens/cp437_drawing.hpp"
#include "screens/fixed_texts.hpp"
#include "screens/palette_fade.hpp"

namespace obc {
namespace {

using namespace glyph;

constexpr int kTitleColour = 3;
constexpr int kFrameColour = 1;
constexpr int kKeyHelpColour = 5;

constexpr std::string_view kTitleLine =
    "                    oBSiDiAN Couriers Application Generator!";
constexpr std::string_view kKeyHelp1 =
    "                    uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL";
constexpr std::string_view kKeyHelp2 = "                               eSC KeY To ABoRT!";

// The selectorFrame: a ring of full blocks around a single-line box whose inside is row 14,
// columns 19 to 61, where the type selector writes.
constexpr DrawnRow<63> kFrameRing({{' ', 16}, {kFullBlock, 47}});
constexpr DrawnRow<63> kFrameBoxTop({{' ', 16},
                                     {kFullBlock, 1},
                                     {kTopLeft, 1},
                                     {kHorizontal, 43},
                                     {kTopRight, 1},
                                     {kFullBlock, 1}});
constexpr DrawnRow<18> kFrameBoxLeft({{' ', 16}, {kFullBlock, 1}, {kVertical, 1}});
constexpr DrawnRow<63> kFrameBoxBottom({{' ', 16},
                                        {kFullBlock, 1},
                                        {kBottomLeft, 1},
                                        {kHorizontal, 43},
                                        {kBottomRight, 1},
                                        {kFullBlock, 1}});
constexpr DrawnRow<2> kFrameBoxRight({{kVertical, 1}, {kFullBlock, 1}});

// Rows 12 to 16, written one after the other from row 12, column 1.
constexpr std::array<std::string_view, 5> kFrameRows = {kFrameRing.view(), kFrameBoxTop.view(),
                                                        kFrameBoxLeft.view(),
                                                        kFrameBoxBottom.view(), kFrameRing.view()};

}  // namespace

void showTitleScreen(Console& console) {
    PaletteFade fade(console);
    fade.rampUp({{1, 28, productionCredit}, {20, 33, titleSlogan}});
    fade.rampDown();
    fade.rampUp();

    console.setColour(kTitleColour);
    console.moveCursor(10, 1);
    console.writeLine(kTitleLine);

    console.moveCursor(12, 1);
    console.setColour(kFrameColour);
    for (std::string_view row : kFrameRows) {
        console.writeLine(row);
    }
    console.moveCursor(14, 62);
    console.writeLine(kFrameBoxRight.view());

    console.moveCursor(25, 1);
    console.setColour(kKeyHelpColour);
    console.writeLine(kKeyHelp1);
    console.moveCursor(26, 1);
    console.writeLine(kKeyHelp2);
}

}  // namespace obc
