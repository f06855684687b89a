#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_checks.hpp"
#include "support/vterm_screen.hpp"

namespace obc::test {
namespace {

// The first letter of the production credit, drawn in the fading attribute.
constexpr int kCreditRow = 1;
constexpr int kCreditColumn = 28;
constexpr char32_t kCreditGlyph = U'o';
constexpr int kTopLevel = 53;

Rgb8 redAtLevel(int level) {
    return {component8FromComponent6(static_cast<std::uint8_t>(level)), 0, 0};
}

// The colours the credit shows through the title: from the faintest red up to 53, down to 0, up
// from 1 to 53 again.
std::vector<Rgb8> threeRamps() {
    std::vector<Rgb8> colours;
    for (int level = 1; level <= kTopLevel; ++level) {
        colours.push_back(redAtLevel(level));
    }
    for (int level = kTopLevel - 1; level >= 0; --level) {
        colours.push_back(redAtLevel(level));
    }
    for (int level = 1; level <= kTopLevel; ++level) {
        colours.push_back(redAtLevel(level));
    }
    return colours;
}

// The successive distinct colours of one cell, counted only once the cell shows its glyph.
class CellColours {
public:
    void sample(const TerminalCell& cell) {
        if (cell.glyph == kCreditGlyph && (seen_.empty() || !(seen_.back() == cell.foreground))) {
            seen_.push_back(cell.foreground);
        }
    }
    const std::vector<Rgb8>& seen() const { return seen_; }

private:
    std::vector<Rgb8> seen_;
};

std::string describe(const std::vector<Rgb8>& colours) {
    std::ostringstream text;
    for (const Rgb8& c : colours) {
        text << " (" << int{c.red} << "," << int{c.green} << "," << int{c.blue} << ")";
    }
    return text.str();
}

bool isSubsequence(const std::vector<Rgb8>& part, const std::vector<Rgb8>& whole) {
    auto at = whole.begin();
    for (const Rgb8& c : part) {
        at = std::find(at, whole.end(), c);
        if (at == whole.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

// The title fade as the terminal shows it. Sampled live, the credit's colour is seen only as
// often as the harness reads, so what it sees must be a part of the three ramps in their order,
// ending at the top level. The same bytes fed to an emulator one at a time show every step: each
// palette write reaches the terminal as its own frame, none dropped or merged.
TEST(TitleFade, CreditFollowsTheThreeRedRampsStepByStep) {
    PtySession session;
    const PicturePlace place = PicturePlace::in(session.rows(), session.columns());
    const int row = place.row(kCreditRow);
    const int column = place.column(kCreditColumn);
    CellColours live;
    const bool selectorShown = session.waitUntil([&] {
        live.sample(session.screen().cell(row, column));
        return session.textAt(place.row(kSelectorRow), place.column(kSelectorColumn),
                              static_cast<int>(kDistroLine.size())) == kDistroLine;
    });
    ASSERT_TRUE(selectorShown) << session.screenDump();
    const std::vector<Rgb8> expected = threeRamps();

    EXPECT_TRUE(isSubsequence(live.seen(), expected)) << describe(live.seen());
    ASSERT_FALSE(live.seen().empty());
    EXPECT_EQ(live.seen().back(), (Rgb8{215, 0, 0})) << "53/63 of full red";
    EXPECT_GE(live.seen().size(), 5U) << describe(live.seen());

    VtermScreen replay(session.rows(), session.columns());
    CellColours everyStep;
    for (char byte : session.output()) {
        replay.feed(std::string_view(&byte, 1));
        everyStep.sample(replay.cell(row, column));
    }
    EXPECT_EQ(describe(everyStep.seen()), describe(expected));
}

}  // namespace
}  // namespace obc::test
