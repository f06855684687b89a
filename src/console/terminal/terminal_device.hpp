#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/event_queue.hpp"
#include "console/frame_clock.hpp"
#include "console/terminal/hold/signal_watch.hpp"
#include "console/terminal/hold/terminal_hold.hpp"
#include "console/terminal/hold/tty_modes.hpp"
#include "console/terminal/input/key_decoder.hpp"
#include "console/terminal/input/plain_keys.hpp"
#include "console/terminal/input/telnet_reader.hpp"
#include "console/terminal/output/caller_questions.hpp"
#include "console/terminal/output/plain_teller.hpp"
#include "console/terminal/output/renderer.hpp"
#include "console/terminal/profile/terminal_choice.hpp"
#include "console/unwinding_device.hpp"

namespace obc {

// Thrown in place of ending the process when a device built with endBySignal false meets an
// ending signal or a terminal that went away: the terminal has been given back by then.
struct TerminalEnded {
    int signal = 0;
};

// The device of the program: the controlling terminal (/dev/tty), in raw mode on its alternate
// screen while in colour mode, and given back exactly as found at every end. Made on another
// terminal with a profile of its own, it serves a board's caller (boardCallerProfile()).
//
// Waiting is done in ppoll() on the terminal and the signal self-pipe, never by spinning. Input is
// read whenever the device is called, also while a fade is shown, and stamped with its arrival.
class TerminalDevice : public UnwindingDevice, private InputWait {
public:
    struct Options {
        // What kind of terminal it is: chooseProfile(readTerminalFacts()) for the terminal the
        // program runs in, boardCallerProfile() for a board's caller.
        TerminalProfile profile;
        // An ending signal, or the terminal's hang-up, ends the process by that signal once the
        // terminal is given back; false throws TerminalEnded instead. (One that comes during a
        // write to the terminal ends the process either way: the write may never return.)
        bool endBySignal = true;
        // The connection is a telnet socket, not a terminal (a board's caller): it has no modes
        // to set; what is read goes through the telnet reader, whose answers are sent back, and
        // every byte 255 sent is doubled. A hang-up there leaves nothing more sent on it.
        bool telnet = false;
        // The connection is a socket that carries the caller's bytes as they are (a board that
        // speaks telnet to the caller itself): no modes, no telnet. A hang-up is as on telnet.
        bool rawSocket = false;
        // A board caller on a socket: whether its terminal decodes UTF-8 is asked together with
        // its size; such a terminal gets UTF-8 both ways, any other the profile's characters.
        bool askCharacters = false;
        // Ctrl-Z suspends the program, as in a shell's job control; false: it is ignored (a
        // board's caller has no shell to come back to).
        bool suspendByKey = true;
    };

    // How long a write to a caller may wait for it to take the bytes: a door's limits. While the
    // caller takes nothing, a write waits until `deadline` says (on the device's clock; nothing:
    // no limit), then calls `passed`, which ends the run by throwing once the limit has passed.
    // What is sent after that waits only a moment.
    struct WriteLimit {
        std::function<std::optional<Time>()> deadline;
        std::function<void()> passed;
    };

    // Opens /dev/tty and arms the restore for signals and crashes. Throws TerminalUnavailable.
    // In the plain mode whatever the terminal is when `plain`.
    static std::unique_ptr<TerminalDevice> open(bool plain = false);
    // A device on an open terminal, or a telnet socket (Options::telnet), that the caller keeps
    // open for as long as the device lives. Throws TerminalUnavailable when `fd` is not a
    // terminal and not said to be a socket.
    TerminalDevice(int fd, Options options);
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Every write from now on waits no longer than the limit allows.
    void limitWrites(WriteLimit limit) { writeLimit_ = std::move(limit); }

    void enterColourMode() override;
    void enterTextMode() override;
    void present(const Screen& screen, CursorShape cursor) override;
    void presentPalette(const Screen& screen, int attribute) override;
    void beep() override;
    Time now() override;
    std::optional<KeyEvent> nextEvent(std::optional<Time> deadline) override;
    std::optional<KeyEvent> pollEvent() override;

private:
    // Colour mode's hold on the terminal, and its release.
    void takeTerminal();
    void giveTerminalBack();
    void askToGrow();
    // A board caller's size and features, asked of its terminal and awaited for a moment.
    void askCaller();
    // The caller's terminal moved one cell for the probe's glyph: it decodes UTF-8.
    void useCallerCharacters();
    // A board caller's size as its terminal reported it.
    void callerSizeReported(TerminalSize size);
    void askCallerSizeAgain();
    // What a key does while a board caller's terminal is too small for the picture.
    void keyOnNotice(const KeyResult& key);
    // Rereads the size and draws the whole picture anew at its place.
    void placePicture();
    // Shows one picture as a frame of its own, then waits for the next frame slot.
    void showFrame(const Screen& screen);
    void draw();
    void endToldLine();
    void send(std::string_view bytes);
    // Writes bytes as they are, telnet's own included, the telnet replies waiting first.
    void sendRaw(std::string_view bytes);
    // Writes bytes within the write limit; the end of the run when the caller is gone, takes
    // nothing by the limit, or an ending signal comes while it takes nothing.
    void deliver(std::string_view bytes);
    // The telnet replies to what was read: sent as far as the caller takes them now, the rest
    // kept, coalesced, for the next write.
    void sendReplies(std::string_view replies);
    // When a write must end, on the steady clock; nothing: it may wait for ever.
    std::optional<SignalWatch::Deadline> writeDeadline() const;
    // The connection is gone: the end by a hang-up.
    [[noreturn]] void hungUp();

    // One wait in ppoll() for input or a signal, until `until` at most (nothing: no limit) and no
    // later than the decoder's own deadline; then whatever came is read and handled.
    void pump(std::optional<Time> until) override;
    void readInput();
    void takeDecoded();
    void handleSignals();
    void handlePendingSignals();
    void endIfAnyEnds(const std::vector<int>& signals);
    // Ctrl-Z: the stop that a suspend key asks for.
    void suspendByKey();
    // Suspends the program: the terminal given back, stopped, taken again. `continues`: the
    // SIGCONTs counted when the stop was asked for.
    void suspend(unsigned continues);
    static void stopUnlessContinued(unsigned continues);
    void resume();
    [[noreturn]] void failed(const char* doing);
    [[noreturn]] void endBy(int signal);

    int fd_;
    int ownedFd_ = -1;  // closed by the destructor when open() made it
    Options options_;
    std::chrono::steady_clock::time_point start_;
    SignalWatch signals_;
    TerminalHold hold_;
    Renderer renderer_;
    PlainTeller teller_;  // in the plain mode, in place of the renderer
    KeyDecoder decoder_;
    FrameClock frames_{Time{0}};
    EventQueue events_{*this};
    std::vector<DecodedInput> decoded_;  // scratch for the decoder's output
    std::string out_;                    // scratch for the renderer's output
    // Scratch for reads. Each byte of a read may become a decoded input of some 48 bytes, all
    // held until the read is taken: 1 kB a read keeps a paste's peak some 150 kB lower than 4 kB.
    std::array<char, 1024> input_{};
    std::optional<TelnetReader> telnet_;  // on a telnet socket
    std::string telnetData_;              // scratch for the data of a read from it
    std::string telnetOut_;               // scratch for the replies, and for doubled output
    std::string repliesWaiting_;          // telnet replies the caller has not taken yet
    WriteLimit writeLimit_;
    bool stalled_ = false;  // a write outlasted its limit: the caller has stopped reading
    bool offered_ = false;  // the telnet options were offered

    bool colourMode_ = false;     // between enterColourMode and enterTextMode
    bool retaken_ = false;        // taken again after our own stop; its SIGCONT needs nothing
    bool paletteWrites_ = false;  // a board caller's terminal takes them
    std::optional<TerminalSize> callerSize_;  // as its terminal reported it
    CallerQuestions questions_{options_.askCharacters};
    Placement placement_;
    std::optional<Screen> shown_;  // the latest picture, for a redraw
    CursorShape shownCursor_ = CursorShape::hidden;
};

}  // namespace obc
