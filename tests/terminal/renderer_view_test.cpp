#include <string>

#include "terminal/renderer_fixture.hpp"

namespace obc::test {
namespace {

// Checks every cell of a terminal of the view's height: terminal row t shows picture row top + t,
// but for the markers in column 80 of its first and last rows (▲ and ▼, in light grey).
::testing::AssertionResult viewShows(const VtermScreen& terminal, const Screen& screen, int top,
                                     bool above, bool below) {
    const Rgb8 grey{170, 170, 170};
    for (int row = 0; row < terminal.rows(); ++row) {
        for (int column = 0; column < terminal.columns(); ++column) {
            const TerminalCell shown = terminal.cell(row, column);
            const bool markerAbove = above && row == 0 && column == 79;
            const bool markerBelow = below && row == terminal.rows() - 1 && column == 79;
            if (markerAbove || markerBelow) {
                if (shown.glyph != (markerAbove ? U'▲' : U'▼') || shown.foreground != grey) {
                    return ::testing::AssertionFailure() << "no marker at terminal row " << row;
                }
                continue;
            }
            auto result = cellShows(shown, screen.at(top + row, column + 1), screen.palette);
            if (!result) {
                return result << " at terminal row " << row << ", column " << column;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A form-like picture: text on most rows, the last answer rows near the bottom.
Screen formPicture() {
    Screen screen;
    put(screen, 1, 1, "\xDA\xC4\xC4\xC4\xBF", 1);
    put(screen, 2, 1,
        "\xB3"
        "Coder\xB3",
        1);
    for (int row = 4; row <= 28; row += 2) {
        put(screen, row, 10, "Label " + std::to_string(row) + ":", 1);
        put(screen, row, 32, "[........]", 1);
    }
    put(screen, 27, 1, "[......................]", 1);
    return screen;
}

class RendererViewTest : public RendererTest {};

// At 80 by 24 the view follows the focus: first the top rows with a marker below, then the last
// rows with a marker above. The move is one frame: no erase, only the cells that differ, far less
// than the picture drawn whole.
TEST_F(RendererViewTest, FollowsTheFocusAndSendsOneFrameOfChangedCellsPerMove) {
    place(24, 80);
    screen = formPicture();
    screen.focus = {1, 5};
    const std::string first = frame();
    EXPECT_TRUE(viewShows(terminal, screen, 1, false, true));

    screen.focus = {25, 28};
    const std::string moved = frame();
    EXPECT_TRUE(viewShows(terminal, screen, 5, true, false)) << "rows 29 and 30 are blank";
    EXPECT_EQ(moved.find("\x1b[2J"), std::string::npos) << "no erase";
    EXPECT_LT(moved.size(), first.size() / 2);
    EXPECT_EQ(frame(), "") << "nothing to send again";

    screen.focus = {30, 30};
    frame();
    EXPECT_TRUE(viewShows(terminal, screen, 7, true, false)) << "nothing below row 30";
}

// At 80 by 25 the view is a row taller; a terminal of 30 rows shows the whole picture and no
// marker whatever the focus.
TEST_F(RendererViewTest, TallerTerminalsShowMoreOrAll) {
    place(25, 80);
    screen = formPicture();
    screen.focus = {25, 28};
    frame();
    EXPECT_TRUE(viewShows(terminal, screen, 4, true, false));

    place(30, 80);
    frame();
    EXPECT_TRUE(terminalShows(terminal, screen, placement));
}

// The answer's cursor stands at its place in the view.
TEST_F(RendererViewTest, CursorStandsAtItsRowInTheView) {
    place(24, 80);
    screen = formPicture();
    screen.focus = {25, 28};
    screen.cursorRow = 27;
    screen.cursorColumn = 2;
    frame(CursorShape::overwrite);
    EXPECT_TRUE(terminal.cursorVisible());
    EXPECT_EQ(terminal.cursor().row, 22);
    EXPECT_EQ(terminal.cursor().column, 1);
}

// A terminal that does not defer the wrap scrolls when its last cell is written (a BBS terminal
// modelled on SyncTERM's): that cell is never written, by the picture, the marker (one cell to
// its left instead) or the blanks painted where erasing does not paint black.
TEST(RendererLastCell, NeverWrittenOnATerminalThatDoesNotDeferTheWrap) {
    TerminalProfile profile = colourProfile(ColourModel::trueColour, false);
    profile.defersWrap = false;
    for (const int rows : {24, 30}) {
        SCOPED_TRACE(rows);
        Renderer renderer(profile);
        VtermScreen terminal(rows, 80, Wrap::immediate);
        renderer.invalidate(Placement::centred(rows, 80));
        Screen screen = formPicture();
        put(screen, rows, 76, "EDGE!", 1);
        screen.focus = {1, 5};
        std::string out;
        renderer.render(screen, CursorShape::hidden, out);
        terminal.feed(out);
        EXPECT_EQ(terminal.lastCellScrolls(), 0);
        EXPECT_EQ(terminal.rowText(0), "┌───┐");
        EXPECT_EQ(terminal.text(rows - 1, 74, 6), rows == 24 ? " EDG▼ " : " EDGE ");
    }
}

}  // namespace
}  // namespace obc::test
