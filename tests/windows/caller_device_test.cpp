#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/program_end.hpp"
#include "console/screen.hpp"
#include "door/windows/caller_device.hpp"
#include "windows/support/caller_pair.hpp"

namespace obc {
namespace {

using namespace std::chrono_literals;

// The caller's terminal as a BBS terminal of the SyncTERM kind answers: it takes telnet, draws
// code page 437 (the probe's UTF-8 glyph moves the cursor three cells), is 80 by 25, and says
// nothing of its palette.
constexpr std::string_view kOffer = "\xff\xfb\x01\xff\xfb\x03";
constexpr std::string_view kProbe = "\x1b[H\xe2\x94\x80\x1b[6n\x1b[H\x1b[K";
constexpr std::string_view kSizeQuery = "\x1b[<c\x1b[255;255H\x1b[6n";

class CallerDeviceTest : public CallerPair {
protected:
    // The door takes the caller's terminal; the answers are on their way already, as a terminal
    // answers each question in the order asked.
    void takeTerminal(CallerDevice& device, std::string_view answers = "\x1b[1;4R\x1b[25;80R") {
        ASSERT_EQ(send(caller_, answers.data(), static_cast<int>(answers.size()), 0),
                  static_cast<int>(answers.size()));
        device.enterColourMode();
        questions_ = callerReadsUntil(kSizeQuery);
    }

    static Screen screenSaying(std::string_view text) {
        Screen screen;
        for (std::size_t i = 0; i < text.size(); ++i) {
            screen.at(3, 10 + static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]), 0x1F};
        }
        return screen;
    }

    std::string questions_;
};

TEST_F(CallerDeviceTest, OffersTelnetAsksTheTerminalAndDrawsThePicture) {
    WinsockConnection connection(door_);
    CallerDevice device(connection, {boardCallerProfile(), true, true});
    takeTerminal(device);
    EXPECT_EQ(questions_,
              std::string(kOffer) + "\x1b[?25l" + std::string(kProbe) + std::string(kSizeQuery));
    device.present(screenSaying("Coder \xfe"), CursorShape::hidden);
    // Code page 437 as it is: the small square is byte 254.
    EXPECT_NE(callerReadsUntil("Coder \xfe").find("Coder \xfe"), std::string::npos);
    device.enterTextMode();
    EXPECT_EQ(callerReadsUntil("\x1b[2J"), "\x1b[0m\x1b[?25h\x1b[H\x1b[2J");
}

TEST_F(CallerDeviceTest, KeysComeThroughTheTelnetReader) {
    WinsockConnection connection(door_);
    CallerDevice device(connection, {boardCallerProfile(), true, true});
    takeTerminal(device);
    // Telnet's Enter is CR NUL; an option the caller offers is refused.
    ASSERT_EQ(send(caller_, "J\r\0\xff\xfb\x18", 6, 0), 6);
    const std::optional<KeyEvent> first = device.nextEvent(device.now() + 2'000'000us);
    const std::optional<KeyEvent> second = device.nextEvent(device.now() + 2'000'000us);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->key, "J");
    EXPECT_EQ(second->key, "\r");
    EXPECT_NE(callerReadsUntil("\xff\xfe\x18").find("\xff\xfe\x18"), std::string::npos);
}

TEST_F(CallerDeviceTest, ACallerWhoHangsUpEndsTheRunAndIsSentNothingMore) {
    WinsockConnection connection(door_);
    {
        CallerDevice device(connection, {boardCallerProfile(), true, true});
        takeTerminal(device);
        shutdown(caller_, SD_SEND);
        EXPECT_THROW((void)device.nextEvent(device.now() + 2'000'000us), CallerHungUp);
    }
    // Nothing followed the hang-up: no screen given back to a caller who is gone.
    EXPECT_EQ(callerReadsUntil("\x1b[2J"), "");
}

// A caller's terminal of 40 columns is shown the notice; a key asks its size again (the caller
// cannot be asked to grow), and Esc ends the run from there.
TEST_F(CallerDeviceTest, OnATerminalTooSmallAKeyAsksAgainAndEscEnds) {
    WinsockConnection connection(door_);
    CallerDevice device(connection, {boardCallerProfile(), true, true});
    takeTerminal(device, "\x1b[1;4R\x1b[25;40R");
    device.present(screenSaying("Coder"), CursorShape::hidden);
    ASSERT_EQ(send(caller_, "x", 1, 0), 1);
    EXPECT_EQ(device.nextEvent(device.now() + 300'000us), std::nullopt);  // held for the picture
    EXPECT_NE(callerReadsUntil(kSizeQuery).find(kSizeQuery), std::string::npos);
    ASSERT_EQ(send(caller_, "\x1b", 1, 0), 1);
    try {
        (void)device.nextEvent(device.now() + 2'000'000us);
        ADD_FAILURE() << "Esc did not end the run";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
}

// A caller who stops reading: the write waits until the limit, which ends the run.
TEST_F(CallerDeviceTest, AWriteTheCallerDoesNotTakeEndsAtTheLimit) {
    WinsockConnection connection(door_);
    CallerDevice device(connection, {boardCallerProfile(), true, true});
    takeTerminal(device);
    const Time limit = device.now() + 300'000us;
    bool passed = false;
    device.limitWrites({[limit] { return std::optional<Time>(limit); },
                        [&] {
                            passed = true;
                            throw std::runtime_error("time up");
                        }});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(
        for (int i = 0; i < 100'000; ++i) {
            Screen whole;  // every cell changed from the last picture
            whole.cells.fill(
                {static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(0x10 + i % 2)});
            device.present(whole, CursorShape::hidden);
        },
        std::runtime_error);
    EXPECT_TRUE(passed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
}  // namespace obc
