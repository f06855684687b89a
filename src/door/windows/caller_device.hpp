#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/event_queue.hpp"
#include "console/frame_clock.hpp"
#include "console/terminal/input/key_decoder.hpp"
#include "console/terminal/input/telnet_reader.hpp"
#include "console/terminal/output/caller_questions.hpp"
#include "console/terminal/output/renderer.hpp"
#include "console/terminal/profile/terminal_profile.hpp"
#include "console/unwinding_device.hpp"
#include "door/windows/winsock_connection.hpp"

namespace obc {

// The caller hung up: thrown from the device's waits and writes once nothing more may be sent.
struct CallerHungUp {};

// A Windows board's caller as the device of a door's run: the picture drawn as a BBS terminal
// shows it, keys read through the terminal's decoder, over the Winsock socket of the caller's
// connection (WinsockConnection), with telnet's options and its doubled 255 where the board hands
// over a telnet connection. The caller's terminal is asked its size, whether its palette can be
// set and, unless the sysop said, whether it decodes UTF-8. Taking the terminal hides the cursor;
// giving it back loads its own palette again (where it was written), resets the colours, shows the
// cursor and clears the screen. The picture only: the plain mode, told line by line, is the
// terminal program's (a caller whose terminal takes ASCII alone is refused by the run).
class CallerDevice : public UnwindingDevice, private InputWait {
public:
    struct Options {
        TerminalProfile profile = boardCallerProfile();
        bool telnet = true;          // the connection speaks telnet (DOOR32.SYS comm type 2)
        bool askCharacters = false;  // the UTF-8 probe goes with the size query
    };

    // How long a write may wait for the caller to take the bytes: see TerminalDevice's.
    struct WriteLimit {
        std::function<std::optional<Time>()> deadline;
        std::function<void()> passed;
    };

    // `connection` outlives the device.
    CallerDevice(WinsockConnection& connection, Options options);
    ~CallerDevice() override;
    CallerDevice(const CallerDevice&) = delete;
    CallerDevice& operator=(const CallerDevice&) = delete;

    void limitWrites(WriteLimit limit) { writeLimit_ = std::move(limit); }

    void enterColourMode() override;
    void enterTextMode() override;
    void present(const Screen& screen, CursorShape cursor) override;
    void presentPalette(const Screen& screen, int attribute) override;
    void beep() override;
    Time now() override;
    std::optional<KeyEvent> nextEvent(std::optional<Time> deadline) override;
    std::optional<KeyEvent> pollEvent() override;

    // Writes `bytes` as they are, waiting `patience` at most: a door's last words. False when the
    // caller did not take them all in that time, or has gone.
    bool sayWithin(std::string_view bytes, std::chrono::milliseconds patience);
    // Keeps the last words readable for `pause`, ending early when the caller hangs up. Keys
    // typed meanwhile are left for the board.
    void holdLastWords(std::chrono::milliseconds pause) { connection_.holdOpen(pause); }

private:
    void askCaller();
    void useCallerCharacters();
    // The caller's size as its terminal reported it; asked again while it is too small.
    void sizeReported(int rows, int columns);
    void askSizeAgain();
    // What a key does while the caller's terminal is too small for the picture.
    void keyOnNotice(const KeyResult& key);
    void giveBack();
    void placePicture();
    void showFrame(const Screen& screen);
    void draw();
    void send(std::string_view bytes);
    void sendRaw(std::string_view bytes);
    void deliver(std::string_view bytes);
    std::optional<WinsockConnection::Deadline> writeDeadline() const;
    WinsockConnection::Deadline steadyOf(Time at) const { return start_ + at; }
    [[noreturn]] void hungUp();
    [[noreturn]] void failed(const char* doing) const;

    void pump(std::optional<Time> until) override;
    void takeDecoded();

    WinsockConnection& connection_;
    Options options_;
    std::chrono::steady_clock::time_point start_;
    Renderer renderer_;
    KeyDecoder decoder_;
    FrameClock frames_{Time{0}};
    EventQueue events_{*this};
    std::optional<TelnetReader> telnet_;
    std::vector<DecodedInput> decoded_;
    std::string out_;
    std::string telnetData_;
    std::string telnetOut_;
    std::string repliesWaiting_;
    std::array<char, 1024> input_{};  // a read's bytes, each of which may become a decoded input
    WriteLimit writeLimit_;

    bool held_ = false;           // between enterColourMode and enterTextMode
    bool gone_ = false;           // the caller hung up: nothing more is sent
    bool stalled_ = false;        // a write outlasted its limit
    bool offered_ = false;        // the telnet options were offered
    bool paletteWrites_ = false;  // the caller's terminal takes them
    bool paletteWritten_ = false;
    CallerQuestions questions_{options_.askCharacters};
    std::optional<int> sizeRows_;
    int sizeColumns_ = 0;
    Placement placement_;
    std::optional<Screen> shown_;
    CursorShape shownCursor_ = CursorShape::hidden;
};

}  // namespace obc
