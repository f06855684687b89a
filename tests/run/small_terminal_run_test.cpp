#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/picture_view.hpp"
#include "e2e/program_texts.hpp"
#include "run/run_driver.hpp"
#include "support/scratch_run.hpp"
#include "support/scripted_device.hpp"

namespace obc::test {
namespace {

// A run's pictures as a terminal of `rows` rows shows them: the first row of its view after each
// move, and every picture that asked for an answer with its cursor out of view.
struct Followed {
    std::vector<int> tops;
    std::vector<std::string> unseenAnswers;
};

Followed follow(const std::vector<ScriptedDevice::Picture>& pictures, int rows) {
    Followed followed;
    PictureView view(rows);
    for (const auto& picture : pictures) {
        view.follow(picture.screen.focus);
        if (followed.tops.empty() || followed.tops.back() != view.top()) {
            followed.tops.push_back(view.top());
        }
        const Screen& screen = picture.screen;
        if (picture.cursor != CursorShape::hidden && !view.shows(screen.cursorRow)) {
            followed.unseenAnswers.push_back(std::to_string(screen.cursorRow) + "," +
                                             std::to_string(screen.cursorColumn));
        }
    }
    return followed;
}

// The rows of the picture a view shows, as text, to look for what must be seen.
std::string rowsShown(const Screen& screen, int top, int rows) {
    std::string text;
    for (int row = top; row < top + rows; ++row) {
        text += screen.rowText(row) + "\n";
    }
    return text;
}

struct ViewCase {
    const char* name;
    friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }
    int rows;
    std::vector<KeyResult> selectorKeys;
    std::size_t fields;
    // Where the view's first row goes: title, selector, form from its box, the reasons, closing.
    std::vector<int> tops;
};

class SmallTerminalRun : public ::testing::TestWithParam<ViewCase> {
protected:
    ScratchRun scratch;  // first: the run's directory outlives the device and console
    ScriptedDevice device;
    Console console{device};
    StandardStreams& streams = scratch.streams;
};

// A whole run, typed ahead: each screen keeps in view what it asks, and the view moves once for
// each screen at most.
TEST_P(SmallTerminalRun, KeepsEachAskedRowInView) {
    const ViewCase& c = GetParam();
    for (const auto& k : c.selectorKeys) {
        device.key(k);
    }
    for (std::size_t field = 0; field < c.fields; ++field) {
        device.text(field == 2 ? "jd" : "answer " + std::to_string(field + 1));
        device.key(key::kEnter);
    }
    ASSERT_EQ(runApplication(console, streams), 0);
    const Followed followed = follow(device.pictures(), c.rows);
    EXPECT_EQ(followed.tops, c.tops);
    EXPECT_EQ(followed.unseenAnswers, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    View, SmallTerminalRun,
    ::testing::Values(ViewCase{"Distro24", 24, {key::kEnter}, 12, {1, 3, 1, 5, 1}},
                      ViewCase{"Distro25", 25, {key::kEnter}, 12, {1, 2, 1, 4, 1}},
                      ViewCase{"Coder24", 24, {key::kDown, key::kEnter}, 11, {1, 3, 1, 5, 1}},
                      ViewCase{"Coder25", 25, {key::kDown, key::kEnter}, 11, {1, 2, 1, 4, 1}},
                      ViewCase{"Courier24", 24, {key::kUp, key::kEnter}, 10, {1, 3, 1, 4, 1}},
                      ViewCase{"Courier25", 25, {key::kUp, key::kEnter}, 10, {1, 2, 1, 3, 1}},
                      ViewCase{"Whole30", 30, {key::kEnter}, 12, {1}}),
    [](const ::testing::TestParamInfo<ViewCase>& p) { return std::string(p.param.name); });

// What each screen asks stands in the view when it asks it, label and all.
TEST_F(SmallTerminalRun, ShowsTheLabelOfEachAnswerAndTheSelectorWithItsKeyHelp) {
    device.keys({key::kDown, key::kEnter});
    for (std::string_view answer : {"n", "a", "jd", "C", "", "", "", "a week", "555", "r1", "r2"}) {
        device.text(answer);
        device.key(key::kEnter);
    }
    ASSERT_EQ(runApplication(console, streams), 0);
    struct Asked {
        int row, column;
        std::vector<std::string> seen;  // texts the view shows meanwhile
    };
    const std::vector<Asked> asked = {
        {5, 33, {"Coder Infoform", "Name:"}},
        {19, 33, {"Length it would", "take you to code", "a small intro", "for a BBS:"}},
        {23, 33, {"Phone #, where we", "can reach u if", "neccessary:"}},
        {27, 2, {"why do u wish to join oBSiDiAN COURiERS?"}},
        {28, 2, {"why do u wish to join oBSiDiAN COURiERS?", "r1"}},
    };
    for (const int rows : {24, 25}) {
        PictureView view(rows);
        bool selectorSeen = false;
        std::size_t next = 0;
        for (const auto& picture : device.pictures()) {
            view.follow(picture.screen.focus);
            const std::string shown = rowsShown(picture.screen, view.top(), rows);
            if (shown.find(words(kCoderLine)) != std::string::npos) {
                selectorSeen = true;
                EXPECT_NE(shown.find("uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL"),
                          std::string::npos);
                EXPECT_NE(shown.find("eSC KeY To ABoRT!"), std::string::npos);
                EXPECT_NE(shown.find("\xDA\xC4\xC4"), std::string::npos) << "the frame's top";
            }
            if (next < asked.size() && picture.cursor != CursorShape::hidden &&
                picture.screen.cursorRow == asked[next].row &&
                picture.screen.cursorColumn == asked[next].column) {
                for (const std::string& text : asked[next].seen) {
                    EXPECT_NE(shown.find(text), std::string::npos)
                        << rows << " rows, asking at row " << asked[next].row << ": " << text;
                }
                ++next;
            }
        }
        EXPECT_TRUE(selectorSeen) << rows;
        EXPECT_EQ(next, asked.size()) << rows << " rows: not every answer was seen asked";
    }
}

}  // namespace
}  // namespace obc::test
