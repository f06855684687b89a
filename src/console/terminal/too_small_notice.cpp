#include "console/terminal/too_small_notice.hpp"

#include <sstream>

#include "console/screen.hpp"

namespace obc {
namespace {

std::string noticeText(int rows, int columns) {
    return "Please make this window at least " + std::to_string(Screen::kColumns) + "x" +
           std::to_string(Screen::kRows) + " (it is " + std::to_string(columns) + "x" +
           std::to_string(rows) + ")";
}

}  // namespace

std::vector<std::string> tooSmallNotice(int rows, int columns) {
    std::vector<std::string> lines;
    if (rows <= 0 || columns <= 0) {
        return lines;
    }
    const auto width = static_cast<std::size_t>(columns);
    std::istringstream words(noticeText(rows, columns));
    std::string word;
    while (words >> word) {
        word.resize(std::min(word.size(), width));
        if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) {
            lines.back() += ' ' + word;
        } else {
            lines.push_back(word);
        }
    }
    if (lines.size() > static_cast<std::size_t>(rows)) {
        lines.resize(static_cast<std::size_t>(rows));
    }
    return lines;
}

}  // namespace obc
