/*
 * Runs showKeys on a scripted device whose keys are all queued beforehand, then reads the result
 * from the last picture. Each test queues one key too many, and finding it still unread proves
 * that the viewer stopped at the right key. Screen rows count from 1: the heading, a blank row,
 * then one row for each key.
 */
#include "run/key_viewer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "support/scripted_device.hpp"

namespace obc::test {
namespace {

// The row as shown, without the blanks after its text.
std::string shownRow(const Screen& screen, int row) {
    std::string text = screen.rowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text goes
    // and the row compares equal to "".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(KeyViewer, ShowsEachKeyOnALineUntilEscTwice) {
    ScriptedDevice device;
    Console console(device);
    // A lone Esc does not end it; Esc, another key, Esc neither.
    device.keys({"a", extendedKey(72), std::string(1, '\x01'), "\x1b", "b", "\x1b",
                 extendedKey(104), extendedKey(33), extendedKey(200), "\x1b", "\x1b",
                 "never read"});
    EXPECT_EQ(showKeys(console), 0);
    const std::vector<std::string> expected = {
        "Each key as the program reads it. Esc twice, Ctrl-C or Ctrl-Break ends.",
        "",
        "97        a",
        "0 72      Up",
        "1         Ctrl-A",
        "27        Esc",
        "98        b",
        "27        Esc",
        "0 104     Alt-F1",
        "0 33      Alt-F",
        "0 200     scan code 200",
        "27        Esc",
        "27        Esc",
    };
    const Screen& shown = device.lastPicture();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shownRow(shown, static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
    }
    EXPECT_FALSE(device.inColourMode());
    EXPECT_EQ(device.keysLeft(), 1u);
}

TEST(KeyViewer, CtrlCAndCtrlBreakEndIt) {
    // Ctrl-Break is two zero bytes, built by count because a literal "\0\0" would convert to an
    // empty string.
    for (const KeyResult& end : {std::string(1, '\x03'), std::string(2, '\0')}) {
        ScriptedDevice device;
        Console console(device);
        device.keys({end, "x"});
        EXPECT_EQ(showKeys(console), 0);
        EXPECT_EQ(shownRow(device.lastPicture(), 3),
                  end.size() == 1 ? "3         Ctrl-C" : "0 0       Ctrl-Break");
        EXPECT_EQ(device.keysLeft(), 1u);
    }
}

}  // namespace
}  // namespace obc::test
