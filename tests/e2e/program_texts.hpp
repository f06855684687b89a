#pragma once

#include <string_view>

namespace obc::test {

// Where the 80 by 30 picture stands in a terminal: centred, offsets rounded down. Rows and columns
// of the picture count from 1, those of the terminal from 0, as the harness reads them.
struct PicturePlace {
    int rowOffset;
    int columnOffset;

    static PicturePlace in(int rows, int columns) { return {(rows - 30) / 2, (columns - 80) / 2}; }
    int row(int pictureRow) const { return rowOffset + pictureRow - 1; }
    int column(int pictureColumn) const { return columnOffset + pictureColumn - 1; }
};

inline namespace texts {

// Texts of the screens as the applicant sees them, and where they stand: the one copy the tests
// and the probes take them from (the page's tests and the DOS tests read this file too:
// web/tests/program_texts.mjs, dos/tests/program_texts.py; each text a plain string literal on a
// line of its own). Literals, never the program's own constants, so that a changed text fails the
// tests.
inline constexpr int kSelectorRow = 14;
inline constexpr int kSelectorColumn = 28;
inline constexpr std::string_view kDistroLine = "     aPPLY FoR DiSTRo          ";
inline constexpr std::string_view kCoderLine = "     aPPLY FoR CoDeR           ";
inline constexpr std::string_view kCourierLine = "aPPLY FoR CouRieR PoSiTioN";
inline constexpr std::string_view kAbortNotice = "      You aBoRTeD Me!      ";
inline constexpr std::string_view kTitleWords = "oBSiDiAN Couriers Application Generator!";
inline constexpr int kTitleRow = 10;
inline constexpr int kTitleWordsColumn = 21;
// The title screen's credit and slogan, which fade, and its key help.
inline constexpr std::string_view kProductionCredit = "oBSiDiAN CouRieRS PReSeNT";
inline constexpr int kProductionCreditRow = 1;
inline constexpr int kProductionCreditColumn = 28;
inline constexpr std::string_view kTitleSlogan = "oBSiDiAN iN '96!";
inline constexpr int kTitleSloganRow = 20;
inline constexpr int kTitleSloganColumn = 33;
inline constexpr std::string_view kScrollHelp = "uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL";
inline constexpr int kScrollHelpRow = 25;
inline constexpr int kScrollHelpColumn = 21;
inline constexpr std::string_view kAbortHelp = "eSC KeY To ABoRT!";
inline constexpr int kAbortHelpRow = 26;
inline constexpr int kAbortHelpColumn = 32;
inline constexpr std::string_view kDistroFormTitle = "│Distro Infoform│";
inline constexpr std::string_view kCoderFormTitle = "│Coder Infoform│";
inline constexpr std::string_view kCourierFormTitle = "│Courier Infoform│";
inline constexpr int kNameRow = 4;
inline constexpr int kAnswerColumn = 33;
inline constexpr std::string_view kBreak = "*Break*";
inline constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

// A text without the blanks around it, for a search of the whole screen.
constexpr std::string_view words(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace texts

}  // namespace obc::test
