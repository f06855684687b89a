#include <set>
#include <string>
#include <vector>

#include "terminal/renderer_fixture.hpp"

namespace obc::test {
namespace {

constexpr int kFade = 11;

// An emulator whose bold makes colours 0 to 7 bright, as the Linux console and 8-colour
// terminals show them.
class BoldIsBrightTerminal : public VtermScreen {
public:
    BoldIsBrightTerminal(int rows, int columns) : VtermScreen(rows, columns) {
        setBoldIsBright(true);
    }
};

template <typename Terminal, ColourModel kModel>
class IndexedColourTest : public RenderingTest<Terminal, kModel> {
protected:
    void SetUp() override {
        this->renderer.invalidate(Placement::centred(Screen::kRows, Screen::kColumns));
        for (int attribute = 0; attribute < 16; ++attribute) {
            put(this->screen, 1 + attribute, 1, "colour", attribute);
        }
    }

    // The colour index of each attribute's line, and whether every cell of the picture has the
    // background `black`.
    std::vector<int> shownColours() const {
        std::vector<int> indices;
        for (int attribute = 0; attribute < 16; ++attribute) {
            indices.push_back(this->terminal.cell(attribute, 0).foregroundIndex);
        }
        return indices;
    }
    ::testing::AssertionResult backgroundIs(int black) const {
        for (int row = 0; row < Screen::kRows; ++row) {
            for (int column = 0; column < Screen::kColumns; ++column) {
                const TerminalCell cell = this->terminal.cell(row, column);
                if (!cell.backgroundIndexed || cell.backgroundIndex != black) {
                    return ::testing::AssertionFailure() << "background " << cell.backgroundIndex
                                                         << " at " << row << "," << column;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    // The colour index a red fade's cell is shown in at each of the 64 levels, in order, each
    // new one once.
    std::vector<int> redRamp() {
        put(this->screen, 20, 33, "oBSiDiAN iN '96!", kFade);
        std::vector<int> seen;
        for (int level = 0; level <= kMaxComponent; ++level) {
            this->screen.palette[kFade] = Rgb6{static_cast<std::uint8_t>(level), 0, 0};
            this->frame();
            const int index = this->terminal.cell(19, 32).foregroundIndex;
            if (seen.empty() || seen.back() != index) {
                seen.push_back(index);
            }
        }
        return seen;
    }
};

using Colours256Test = IndexedColourTest<VtermScreen, ColourModel::colours256>;
using Colours16Test = IndexedColourTest<BoldIsBrightTerminal, ColourModel::colours16>;

TEST_F(Colours256Test, VgaColoursAndFadesInTheCubeAndGreys) {
    frame();
    EXPECT_EQ(shownColours(), (std::vector<int>{16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87,
                                                203, 207, 227, 231}));
    EXPECT_TRUE(backgroundIs(16)) << "the fixed black, not the theme's colour 0";
    // The faintest reds are nearer the darkest greys than black or the cube's first red.
    EXPECT_EQ(redRamp(), (std::vector<int>{16, 232, 233, 52, 88, 124, 160, 196}));
}

TEST_F(Colours16Test, VgaColoursAndFadesInTheAnsiColours) {
    frame();
    EXPECT_EQ(shownColours(),
              (std::vector<int>{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}));
    EXPECT_TRUE(backgroundIs(0));
    EXPECT_EQ(redRamp(), (std::vector<int>{0, 1}));
}

// A palette write whose nearest colour does not change sends nothing; one that does sends the
// cells of that colour again.
TEST_F(Colours256Test, OnlyAChangeOfNearestColourIsSent) {
    screen.palette[4] = Rgb6{40, 0, 0};
    frame();
    screen.palette[4] = Rgb6{43, 0, 0};
    EXPECT_EQ(frame(), "") << "still colour 124";
    screen.palette[4] = Rgb6{63, 0, 0};
    EXPECT_NE(frame().find("\x1b[38;5;196m"), std::string::npos);
    EXPECT_EQ(terminal.cell(4, 0).foregroundIndex, 196);
}

}  // namespace
}  // namespace obc::test
