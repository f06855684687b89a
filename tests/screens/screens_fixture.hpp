#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "screens/palette_fade.hpp"
#include "support/scripted_device.hpp"

namespace obc::test {

// A console freshly in colour mode on a scripted device, as the run driver leaves it.
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override { console.enterColourMode(); }

    // The glyphs of `length` cells of a row from a column, of the current screen or a picture.
    static std::string cells(const Screen& screen, int row, int column, std::size_t length) {
        return screen.rowText(row).substr(static_cast<std::size_t>(column - 1), length);
    }
    std::string cells(int row, int column, std::size_t length) const {
        return cells(console.screen(), row, column, length);
    }

    // Checks that a text stands at a row and column with every glyph of it in one colour, and,
    // when `alone` is set, that nothing else is drawn on that row.
    ::testing::AssertionResult shows(const Screen& screen, int row, int column,
                                     std::string_view text, int colour, bool alone = true) const {
        if (cells(screen, row, column, text.size()) != text) {
            return ::testing::AssertionFailure()
                   << "row " << row << " reads \"" << screen.rowText(row) << "\"";
        }
        for (int c = 1; c <= Screen::kColumns; ++c) {
            const Cell& cell = screen.at(row, c);
            const bool inside = c >= column && c < column + static_cast<int>(text.size());
            if (inside && !cell.isBlank() && cell.attribute != colour) {
                return ::testing::AssertionFailure()
                       << "row " << row << " column " << c << " in colour " << int{cell.attribute};
            }
            if (!inside && alone && !cell.isBlank()) {
                return ::testing::AssertionFailure()
                       << "row " << row << " column " << c << " holds '" << char(cell.glyph) << "'";
            }
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult shows(int row, int column, std::string_view text, int colour,
                                     bool alone = true) const {
        return shows(console.screen(), row, column, text, colour, alone);
    }

    static bool rowEmpty(const Screen& screen, int row) {
        for (int c = 1; c <= Screen::kColumns; ++c) {
            if (!screen.at(row, c).isBlank()) {
                return false;
            }
        }
        return true;
    }

    // The levels of every palette write so far, checking that each went to attribute 11.
    std::vector<int> fadeLevels() const {
        std::vector<int> levels;
        for (const auto& write : device.paletteWrites()) {
            EXPECT_EQ(write.attribute, 11);
            EXPECT_EQ(write.colour.green, 0);
            EXPECT_EQ(write.colour.blue, 0);
            levels.push_back(write.colour.red);
        }
        return levels;
    }

    // Levels from `from` to `to` inclusive, counting up or down.
    static std::vector<int> ramp(int from, int to) {
        std::vector<int> levels;
        const int step = from <= to ? 1 : -1;
        for (int level = from; level != to + step; level += step) {
            levels.push_back(level);
        }
        return levels;
    }
    static std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
        std::vector<int> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    // The pictures of a fade whose first ramp draws `texts`: nothing at the first palette write,
    // the texts in colour 11 at every later write of that ramp, and no cell changed by the
    // `writes` - 53 writes of the later ramps.
    void expectDrawnOnlyDuringFirstRamp(std::initializer_list<FadeText> texts,
                                        std::size_t writes) const {
        const auto& pictures = device.pictures();
        ASSERT_GE(pictures.size(), writes);
        for (int row = 1; row <= Screen::kRows; ++row) {
            EXPECT_TRUE(rowEmpty(pictures[0].screen, row)) << row;
        }
        for (std::size_t write = 1; write < 53; ++write) {
            for (const FadeText& text : texts) {
                ASSERT_TRUE(shows(pictures[write].screen, text.row, text.column, text.text, 11))
                    << "write " << write + 1;
            }
        }
        for (std::size_t write = 54; write < writes; ++write) {
            ASSERT_EQ(pictures[write].screen.cells, pictures[53].screen.cells)
                << "write " << write + 1;
        }
    }

    ScriptedDevice device;
    Console console{device};
};

}  // namespace obc::test
