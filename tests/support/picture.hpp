#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.hpp"

namespace obc::test {

// One row of what a screen shows, in a form a test can write out as literals: the glyphs as
// UTF-8, read through the C library's IBM437 converter rather than the program's own table, and
// below them, cell for cell, the colour attribute as a hex digit, or a blank where the cell shows
// only the background. Trailing blanks are left off both.
struct PictureRow {
    std::string glyphs;
    std::string colours;
    friend bool operator==(const PictureRow&, const PictureRow&) = default;
};

// The rows of a screen from row 1, the empty rows at the bottom left off.
using Picture = std::vector<PictureRow>;

Picture pictureOf(const Screen& screen);

// Compares a screen with a picture written out whole; on a difference names the first row that
// differs and shows both forms of it.
::testing::AssertionResult showsPicture(const Screen& screen, const Picture& expected);

}  // namespace obc::test
