#include "support/picture.hpp"

#include <cstddef>

#include "support/ibm437.hpp"

namespace obc::test {
namespace {

void trimRight(std::string& text) {
    text.erase(text.find_last_not_of(' ') + 1);
}

PictureRow rowOf(const Picture& picture, std::size_t index) {
    return index < picture.size() ? picture[index] : PictureRow{};
}

}  // namespace

Picture pictureOf(const Screen& screen) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    Picture picture;
    for (int row = 1; row <= Screen::kRows; ++row) {
        std::string glyphs;
        std::string colours;
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = screen.at(row, column);
            glyphs.push_back(static_cast<char>(cell.glyph));
            colours.push_back(cell.isBlank() ? ' ' : kHexDigits[cell.attribute & 0xF]);
        }
        trimRight(glyphs);
        trimRight(colours);
        picture.push_back({utf8FromIbm437(glyphs), colours});
    }
    while (!picture.empty() && picture.back() == PictureRow{}) {
        picture.pop_back();
    }
    return picture;
}

::testing::AssertionResult showsPicture(const Screen& screen, const Picture& expected) {
    const Picture shown = pictureOf(screen);
    for (std::size_t r = 0; r < static_cast<std::size_t>(Screen::kRows); ++r) {
        const PictureRow want = rowOf(expected, r);
        const PictureRow got = rowOf(shown, r);
        if (got != want) {
            return ::testing::AssertionFailure()
                   << "row " << r + 1 << " differs\n  expected \"" << want.glyphs << "\"\n"
                   << "           \"" << want.colours << "\"\n  shown    \"" << got.glyphs
                   << "\"\n           \"" << got.colours << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace obc::test
