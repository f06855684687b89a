#include "support/captured_screen.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace obc::test {
namespace {

constexpr std::array<Rgb8, 16> kAnsi = {{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

Rgb8 indexed(int index) {
    if (index < 16) {
        return kAnsi[static_cast<std::size_t>(index)];
    }
    if (index >= 232) {
        const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        return {level, level, level};
    }
    const int levels[] = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return {static_cast<std::uint8_t>(levels[cube / 36]),
            static_cast<std::uint8_t>(levels[cube / 6 % 6]),
            static_cast<std::uint8_t>(levels[cube % 6])};
}

struct Pen {
    std::optional<Rgb8> foreground;
    std::optional<Rgb8> background;
    std::optional<int> foregroundIndex;  // 0 to 7 from SGR 30-37, to brighten with bold
    bool bold = false;

    std::optional<Rgb8> shownForeground() const {
        if (foregroundIndex) {
            return kAnsi[static_cast<std::size_t>(*foregroundIndex + (bold ? 8 : 0))];
        }
        return foreground;
    }
};

std::vector<int> parameters(std::string_view text) {
    std::vector<int> values;
    while (true) {
        int value = 0;
        const auto end = text.find_first_of(";:");
        std::from_chars(text.data(), text.data() + std::min(end, text.size()), value);
        values.push_back(value);
        if (end == std::string_view::npos) {
            return values;
        }
        text.remove_prefix(end + 1);
    }
}

// One colour after 38 or 48: 5;n or 2;r;g;b. Moves `i` past it.
std::optional<Rgb8> extendedColour(const std::vector<int>& p, std::size_t& i) {
    if (i + 2 < p.size() && p[i + 1] == 5) {
        i += 2;
        return indexed(p[i]);
    }
    if (i + 4 < p.size() && p[i + 1] == 2) {
        const Rgb8 colour{static_cast<std::uint8_t>(p[i + 2]), static_cast<std::uint8_t>(p[i + 3]),
                          static_cast<std::uint8_t>(p[i + 4])};
        i += 4;
        return colour;
    }
    i = p.size();
    return std::nullopt;
}

void apply(Pen& pen, const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) {
            pen = Pen{};
        } else if (v == 1) {
            pen.bold = true;
        } else if (v == 22) {
            pen.bold = false;
        } else if (v >= 30 && v <= 37) {
            pen.foregroundIndex = v - 30;
        } else if (v == 38) {
            pen.foregroundIndex.reset();
            pen.foreground = extendedColour(p, i);
        } else if (v == 39) {
            pen.foregroundIndex.reset();
            pen.foreground.reset();
        } else if (v >= 40 && v <= 47) {
            pen.background = kAnsi[static_cast<std::size_t>(v - 40)];
        } else if (v == 48) {
            pen.background = extendedColour(p, i);
        } else if (v == 49) {
            pen.background.reset();
        } else if (v >= 90 && v <= 97) {
            pen.foregroundIndex.reset();
            pen.foreground = kAnsi[static_cast<std::size_t>(v - 90 + 8)];
        } else if (v >= 100 && v <= 107) {
            pen.background = kAnsi[static_cast<std::size_t>(v - 100 + 8)];
        }
    }
}

std::size_t utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

CapturedScreen::CapturedScreen(std::string_view capture) {
    Pen pen;  // tmux carries the pen over from one line to the next
    rows_.emplace_back();
    std::size_t i = 0;
    while (i < capture.size()) {
        const char c = capture[i];
        if (c == '\n') {
            rows_.emplace_back();
            ++i;
        } else if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
            const auto end = capture.find_first_of(
                "@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz~", i + 2);
            if (end == std::string_view::npos) {
                break;
            }
            if (capture[end] == 'm') {
                apply(pen, parameters(capture.substr(i + 2, end - i - 2)));
            }
            i = end + 1;
        } else if (c == '\x1b') {
            i += 2;  // a two-byte escape (charset selections and the like)
        } else {
            const std::size_t length = utf8Length(static_cast<unsigned char>(c));
            rows_.back().push_back(
                {std::string(capture.substr(i, length)), pen.shownForeground(), pen.background});
            i += length;
        }
    }
}

std::optional<std::pair<int, int>> CapturedScreen::find(std::string_view text) const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        std::string line;
        std::vector<int> cellAt;  // the cell each byte of `line` belongs to
        for (std::size_t column = 0; column < rows_[row].size(); ++column) {
            line += rows_[row][column].glyph;
            cellAt.resize(line.size(), static_cast<int>(column));
        }
        const auto at = line.find(text);
        if (at != std::string::npos) {
            return std::pair{static_cast<int>(row), cellAt[at]};
        }
    }
    return std::nullopt;
}

const CapturedCell& CapturedScreen::cell(int row, int column) const {
    static const CapturedCell kNone{" ", std::nullopt, std::nullopt};
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 ||
        column >= static_cast<int>(rows_[static_cast<std::size_t>(row)].size())) {
        return kNone;
    }
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::string CapturedScreen::dump() const {
    std::string all;
    for (const auto& row : rows_) {
        for (const auto& cell : row) {
            all += cell.glyph;
        }
        all += '\n';
    }
    return all;
}

std::string colourFamily(Rgb8 colour) {
    const int r = colour.red;
    const int g = colour.green;
    const int b = colour.blue;
    if (std::max({r, g, b}) < 40) {
        return "black";
    }
    if (b >= 2 * std::max(r, g)) {
        return "blue";
    }
    if (g >= 2 * std::max(r, b)) {
        return "green";
    }
    if (r >= 2 * std::max(g, b)) {
        return "red";
    }
    return "other";
}

}  // namespace obc::test
