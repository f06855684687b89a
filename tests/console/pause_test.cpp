#include "console_fixture.hpp"

namespace obc::test {
namespace {

constexpr Time kSecond{1'000'000};

TEST_F(ConsoleTest, PauseLastsWholeSecondsInClockTicks) {
    struct {
        int seconds;
        Time length;
    } cases[] = {{5, Time{5'000'000}}, {2, Time{1'978'021}}, {1, Time{989'010}}};
    for (const auto& c : cases) {
        const Time start = device.now();
        console.pause(c.seconds);
        EXPECT_EQ(device.now() - start, c.length) << c.seconds << " s";
    }
}

TEST_F(ConsoleTest, KeyDuringPauseEndsItAndStaysWaiting) {
    device.key(key::kEnter, kSecond);
    device.key(key::kDown, 10 * kSecond);
    console.pause(5);
    EXPECT_EQ(device.now(), kSecond);
    EXPECT_EQ(console.pollKey(), key::kEnter);
}

TEST_F(ConsoleTest, KeyAlreadyWaitingDoesNotEndPause) {
    device.key(key::kEsc, Time{0});
    console.setPaletteEntry(11, 1);  // lets the clock run on past the key
    const Time start = device.now();
    console.pause(2);
    EXPECT_EQ(device.now() - start, Time{1'978'021});
    // A key left waiting by an earlier pause does not end the next one either.
    device.key(key::kUp, device.now() + kSecond);
    console.pause(5);
    console.pause(2);
    EXPECT_EQ(device.now() - start, Time{1'978'021} + kSecond + Time{1'978'021});
    EXPECT_EQ(console.pollKey(), key::kEsc);
    EXPECT_EQ(console.pollKey(), key::kUp);
}

TEST_F(ConsoleTest, KeyDownWithoutCharacterEndsPauseAndLeavesNothing) {
    device.keyDown(kSecond);
    device.key(key::kEnter, 100 * kSecond);
    console.pause(5);
    EXPECT_EQ(device.now(), kSecond);
    EXPECT_EQ(console.pollKey(), "");
}

TEST_F(ConsoleTest, PollKeyGivesEachKeyOnceInTypingOrder) {
    device.keys({key::kDown, KeyResult("a"), key::kCtrlC, key::kCtrlBreak, key::kUp}, Time{0});
    device.key(key::kEnter, kSecond);
    for (const auto& expected :
         {key::kDown, KeyResult("a"), key::kCtrlC, key::kCtrlBreak, key::kUp}) {
        EXPECT_EQ(console.pollKey(), expected);
    }
    EXPECT_EQ(console.pollKey(), "");
    EXPECT_LT(device.now(), kSecond);
    while (console.pollKey() != key::kEnter) {
    }
    EXPECT_EQ(device.now(), kSecond);
}

}  // namespace
}  // namespace obc::test
