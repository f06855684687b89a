#include "screens/closing_screen.hpp"

#include <string>

#include "screens/fixed_texts.hpp"
#include "screens/palette_fade.hpp"

namespace obc {
namespace {

constexpr int kSendingColour = 5;
constexpr int kFileLabelColour = 1;
constexpr int kFileNameColour = 2;
constexpr int kHoldSeconds = 5;

constexpr std::string_view kSendingLine1 =
    "  SeND DiS aPP To oNe oF THe HQ, oR To SiLeNT SToRM oR CRiMSON WaRDeN, aSaP!";
constexpr std::string_view kSendingLine2Start = "                 oR uPLoaD iT To vELVeT RoaDS @ ";
constexpr std::string_view kFileLabel = "THe aPP FiLe iS, ";

static_assert(kSendingLine1.size() == 76);
static_assert(kSendingLine2Start.size() + boardNumber.size() == 60);

}  // namespace

void showClosingScreen(Console& console, const SavedFile& saved) {
    console.clearScreen();
    console.setColour(PaletteFade::fadeAttribute);
    PaletteFade fade(console);
    fade.rampUp({{1, 25, authorCredit}, {2, 28, productionCredit}});
    fade.rampDown();
    fade.rampUp();
    fade.rampDown();
    fade.rampUp();

    console.moveCursor(5, 1);
    console.setColour(kSendingColour);
    console.writeLine(kSendingLine1);
    console.writeLine(std::string(kSendingLine2Start) + std::string(boardNumber));
    console.writeLine("");

    console.setColour(kFileLabelColour);
    console.writeLine(kFileLabel);

    console.moveCursor(8, 19);
    console.setColour(kFileNameColour);
    console.writeLine(saved.shownName());

    console.pause(kHoldSeconds);
}

}  // namespace obc
