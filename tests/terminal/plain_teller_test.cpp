#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "console/terminal/output/plain_teller.hpp"
#include "support/scripted_device.hpp"

namespace obc::test {
namespace {

// Console operations on a scripted device, whose pictures are then told as the plain mode
// tells them, one call a picture.
class PlainTellerTest : public ::testing::Test {
protected:
    void SetUp() override {
        console.enterColourMode();
        console.clearScreen();
    }
    // An answer typed at the cursor, then Enter.
    void answer(std::string_view text) {
        device.text(text);
        device.key(key::kEnter);
        (void)console.readLine();
    }
    std::string told() {
        PlainTeller teller(CharacterSet::utf8);
        std::string out;
        for (const ScriptedDevice::Picture& picture : device.pictures()) {
            teller.tell(picture.screen, picture.cursor, out);
        }
        teller.endLine(out);
        return out;
    }

    ScriptedDevice device;
    Console console{device};
};

// An answer that runs over the next row's label: that label is still told as the form wrote it
// (the sighted applicant sees the answer there), and no typed character is told as a text.
TEST_F(PlainTellerTest, ALabelAnAnswerRanOverIsToldAsWritten) {
    console.writeLine("         Name:          [..........]");
    console.writeLine("         Alias:         [..........]");
    console.keepInView(1, 1);
    console.moveCursor(1, 25);
    answer(std::string(70, 'x'));
    console.keepInView(2, 2);
    console.moveCursor(2, 25);
    answer("a");
    console.writeLine("done");
    console.pause(1);

    EXPECT_EQ(told(), "Name: " + std::string(70, 'x') + "\r\nAlias: a\r\ndone\r\n");
}

// An answer below row 29 scrolls the window: the rows that moved up are not told again, and a
// text written after it is told once.
TEST_F(PlainTellerTest, RowsThatScrolledAreNotToldAgain) {
    console.moveCursor(27, 1);
    console.writeLine("top");
    console.writeLine("why?");
    console.pause(1);
    console.keepInView(28, 29);
    console.moveCursor(29, 1);
    answer(std::string(100, 'r'));
    console.writeLine("after");
    console.pause(1);

    EXPECT_EQ(told(), "top\r\nwhy?\r\nwhy? " + std::string(100, 'r') + "\r\nafter\r\n");
}

// Insert mode moves the rest of the answer on: it is written again and the cursor goes back
// by BS; Home goes back over the whole answer, End writes it again up to its end, Esc blanks it.
TEST_F(PlainTellerTest, EditingIsEchoedWithBackspaces) {
    struct Case {
        const char* name;
        std::vector<KeyResult> keys;
        std::string echo;
    };
    const Case cases[] = {
        {"insert", {"a", "c", key::kLeft, key::kInsert, "b"}, "ac\bbc\b"},
        {"home and end", {"a", "b", key::kHome, key::kEnd}, "ab\b\bab"},
        {"delete", {"a", "b", key::kHome, key::kDelete}, "ab\b\bb \b\b"},
        {"esc", {"a", "b", key::kEsc}, "ab\b\b  \b\b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.clearRecords();
        console.clearScreen();
        console.writeLine("Q:");
        console.keepInView(1, 1);
        console.moveCursor(1, 4);
        for (const KeyResult& k : c.keys) {
            device.key(k);
        }
        device.key(key::kEnter);
        (void)console.readLine();

        EXPECT_EQ(told(), "Q: " + c.echo + "\r\n");
    }
}

// Ctrl-C: "*Break*" goes on the answer's line, right behind the answer, also where the answer
// had been longer; the prompt on a line of its own.
TEST_F(PlainTellerTest, TheBreakEndsTheAnswersLine) {
    console.writeLine("Q:");
    console.keepInView(1, 1);
    console.moveCursor(1, 4);
    device.text("abc");
    device.key(key::kBackspace);
    device.key(key::kCtrlC);
    device.key(" ", Time{5'000'000});
    EXPECT_EQ(statusOfRun([&] {
                  (void)console.readLine();
                  return 1;
              }),
              0);

    EXPECT_EQ(told(), "Q: abc\b \b*Break*\r\nHit any key to return to system\r\n");
}

}  // namespace
}  // namespace obc::test
