#include "console/terminal/terminal_device.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "console/palette_write.hpp"
#include "console/terminal/output/escape_codes.hpp"
#include "console/terminal/profile/terminal_facts.hpp"
#include "process/end_by_signal.hpp"
#include "process/fd_io.hpp"

namespace obc {
namespace {

// How long the answer to the keyboard protocol query is awaited from a terminal that does not
// answer at all.
constexpr Time kAnswerWait{1'000'000};

// The rows of a board caller whose terminal does not say: the PC's text screen.
constexpr int kCallerRows = 25;

// "row;column" as a size.
TerminalSize sizeReported(std::string_view text) {
    TerminalSize size{0, 0};
    int* field = &size.rows;
    for (char c : text) {
        if (c == ';') {
            field = &size.columns;
        } else if (*field < 10'000) {
            *field = *field * 10 + (c - '0');
        }
    }
    return size;
}

// The modes of a terminal; nothing for a socket, which has none.
std::optional<termios> modesFound(int fd, bool socket) {
    if (socket) {
        return std::nullopt;
    }
    const auto modes = readModes(fd);
    if (!modes) {
        throw TerminalUnavailable(std::string("no terminal to run on: ") + std::strerror(errno));
    }
    return *modes;
}

timespec timespecOf(Time wait) {
    const auto micros = std::max<Time::rep>(0, wait.count());
    return {static_cast<time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000) * 1000};
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::open(bool plain) {
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        throw TerminalUnavailable(std::string("no terminal to run on: ") + std::strerror(errno));
    }
    try {
        const TerminalFacts facts = readTerminalFacts();
        const TerminalProfile profile = plain ? plainProfileFor(facts) : chooseProfile(facts);
        auto device = std::make_unique<TerminalDevice>(fd, Options{profile, true});
        device->ownedFd_ = fd;
        return device;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

TerminalDevice::TerminalDevice(int fd, Options options)
    : fd_(fd),
      options_(options),
      start_(std::chrono::steady_clock::now()),
      hold_(fd, modesFound(fd, options.telnet || options.rawSocket), options.profile),
      renderer_(options.profile),
      teller_(options.profile.characters),
      decoder_(options.profile.characters, options.profile.boardCaller) {
    if (options.telnet) {
        telnet_.emplace();
    }
    signals_.endInWrites(options.endBySignal);
}

TerminalDevice::~TerminalDevice() {
    giveTerminalBack();
    signals_.unwatch();
    if (ownedFd_ >= 0) {
        ::close(ownedFd_);
    }
}

// ---------------------------------------------------------------------------------------------
// Colour mode and text mode

void TerminalDevice::enterColourMode() {
    if (colourMode_) {
        return;
    }
    colourMode_ = true;
    signals_.watch();
    if (telnet_ && !std::exchange(offered_, true)) {
        sendRaw(TelnetReader::offer());
    }
    takeTerminal();
    std::string query;
    if (hold_.askProtocol(query)) {
        send(query);
        decoder_.awaitAnswer(now() + kAnswerWait);
    }
    askToGrow();
}

void TerminalDevice::enterTextMode() {
    if (!colourMode_) {
        return;
    }
    colourMode_ = false;
    endToldLine();
    giveTerminalBack();
    events_.hold(false);
    hold_.forgetGrowRequest();
    shown_.reset();
    // Signals that came since the last look are acted on now, with their own handling back: an
    // ending one ends the program here, as it would have a moment ago.
    signals_.unwatch();
    const unsigned continues = SignalWatch::continues();
    const std::vector<int> signals = signals_.take();
    endIfAnyEnds(signals);
    for (auto signal = signals.begin(); signal != signals.end(); ++signal) {
        if (*signal == SIGTSTP && std::find(signal + 1, signals.end(), SIGCONT) == signals.end()) {
            stopUnlessContinued(continues);
        }
    }
}

void TerminalDevice::takeTerminal() {
    std::string setup;
    if (!hold_.take(setup)) {
        failed("setting the terminal's modes");
    }
    send(setup);
    const bool paletteWritten = paletteWrites_;
    if (options_.profile.boardCaller && !options_.profile.plain) {
        askCaller();
    }
    if (paletteWritten) {
        hold_.paletteWritesBegin();
        renderer_.usePaletteWrites();
    }
    placePicture();
}

// One question and its answers (CallerQuestions). A terminal that does not answer is taken to be
// 80 by 25, in the profile's characters.
void TerminalDevice::askCaller() {
    send(questions_.question());
    callerSize_.reset();
    const Time until = now() + CallerQuestions::kAnswerWait;
    while (!callerSize_ && now() < until) {
        pump(until);
    }
    if (questions_.decodesUtf8()) {
        useCallerCharacters();
    }
}

// A size that was asked again places the picture anew: the notice may give way to it.
void TerminalDevice::callerSizeReported(TerminalSize size) {
    callerSize_ = size;
    if (questions_.sizeAnswered() && hold_.held()) {
        placePicture();
    }
}

// A caller's size can only be known by asking: asked again while the notice of a terminal too
// small stands (on a key, on a resize of a stdio door's pty).
void TerminalDevice::askCallerSizeAgain() {
    if (questions_.askSizeAgain(now())) {
        send(escape::kCallerQuery);
    }
}

// A key on a board caller's notice asks the size again; Esc ends the run from there, as it
// aborts one from the selector. Other keys wait for the picture, as on any terminal.
void TerminalDevice::keyOnNotice(const KeyResult& key) {
    if (!options_.profile.boardCaller || !hold_.held() || placement_.showsPicture()) {
        return;
    }
    if (key == ordinaryKey(kEscCode)) {
        decoded_.clear();
        endProgram(0);
    }
    askCallerSizeAgain();
}

void TerminalDevice::useCallerCharacters() {
    options_.profile.characters = CharacterSet::utf8;
    decoder_.useCharacters(CharacterSet::utf8);
    renderer_ = Renderer(options_.profile);
    if (paletteWrites_) {
        renderer_.usePaletteWrites();
    }
}

void TerminalDevice::giveTerminalBack() {
    hold_.giveBack(stalled_);
}

// A terminal smaller than the picture is asked once to grow to it.
void TerminalDevice::askToGrow() {
    if (placement_.fits()) {
        return;
    }
    std::string request;
    hold_.askToGrow({placement_.terminalRows, placement_.terminalColumns}, request);
    if (!request.empty()) {
        send(request);
    }
}

void TerminalDevice::placePicture() {
    if (options_.profile.plain) {
        draw();  // lines fit any size
        return;
    }
    const TerminalSize size =
        options_.profile.boardCaller
            ? callerSize_.value_or(TerminalSize{kCallerRows, Screen::kColumns})
            : readSize(fd_).value_or(TerminalSize{Screen::kRows, Screen::kColumns});
    hold_.sizeIs(size);
    placement_ = Placement::centred(size.rows, size.columns);
    // Keys typed while the notice stands in place of the picture wait until it is back.
    events_.hold(!placement_.showsPicture());
    renderer_.invalidate(placement_);
    draw();
}

// ---------------------------------------------------------------------------------------------
// Output

void TerminalDevice::present(const Screen& screen, CursorShape cursor) {
    shown_ = screen;
    shownCursor_ = cursor;
    events_.resetPollWait();  // the picture changed: the caller is busy again
    pump(now());              // a resize or an end that came meanwhile is dealt with first
    draw();
}

void TerminalDevice::presentPalette(const Screen& screen, int /*attribute*/) {
    showPaletteWrite(shown_ ? &*shown_ : nullptr, screen,
                     [this](const Screen& frame) { showFrame(frame); });
}

void TerminalDevice::showFrame(const Screen& screen) {
    present(screen, CursorShape::hidden);
    if (options_.profile.plain) {
        return;  // a fade is no text: it takes no time
    }
    const Time slot = frames_.nextSlot(now());
    while (now() < slot) {
        pump(slot);
    }
}

// In the plain mode, an answer's line is ended before the terminal is given back.
void TerminalDevice::endToldLine() {
    if (options_.profile.plain && hold_.held()) {
        out_.clear();
        teller_.endLine(out_);
        send(out_);
    }
}

void TerminalDevice::draw() {
    if (!hold_.held() || !shown_) {
        return;
    }
    out_.clear();
    if (options_.profile.plain) {
        teller_.tell(*shown_, shownCursor_, out_);
    } else {
        renderer_.render(*shown_, shownCursor_, out_);
    }
    send(out_);
}

void TerminalDevice::beep() {
    send(escape::kBell);
}

void TerminalDevice::send(std::string_view bytes) {
    if (!telnet_) {
        sendRaw(bytes);
        return;
    }
    telnetOut_.clear();
    appendTelnetData(bytes, telnetOut_);
    sendRaw(telnetOut_);
}

void TerminalDevice::sendRaw(std::string_view bytes) {
    if (!repliesWaiting_.empty()) {
        deliver(std::exchange(repliesWaiting_, {}));
    }
    deliver(bytes);
}

void TerminalDevice::deliver(std::string_view bytes) {
    while (!bytes.empty()) {
        switch (SignalWatch::writeUntil(fd_, bytes, writeDeadline())) {
            case SignalWatch::WriteEnd::written:
                return;
            case SignalWatch::WriteEnd::failed:
                failed("writing to the terminal");  // the write's own error, a hang-up told first
            case SignalWatch::WriteEnd::ending:
                // A terminal that does not take the bytes once an ending signal came: it ends.
                endIfAnyEnds(signals_.take());
                errno = EAGAIN;
                failed("writing to the terminal");
            case SignalWatch::WriteEnd::timedOut:
                stalled_ = true;
                writeLimit_.passed();  // ends the run once the limit has passed
                stalled_ = false;
                break;
        }
    }
}

void TerminalDevice::sendReplies(std::string_view replies) {
    coalesceReplies(replies, repliesWaiting_);
    const ssize_t sent = writeNow(fd_, repliesWaiting_);
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        failed("writing to the terminal");
    }
    // A reply cut short is finished at once, so that the stream stays whole.
    const auto taken = static_cast<std::size_t>(std::max<ssize_t>(sent, 0));
    const std::size_t cut = taken % kTelnetReplyLength;
    const std::size_t unfinished = cut == 0 ? 0 : kTelnetReplyLength - cut;
    const std::string rest = repliesWaiting_.substr(taken, unfinished);
    repliesWaiting_.erase(0, taken + unfinished);
    if (!rest.empty()) {
        deliver(rest);
    }
}

std::optional<SignalWatch::Deadline> TerminalDevice::writeDeadline() const {
    if (!writeLimit_.deadline) {
        return std::nullopt;
    }
    const std::optional<Time> limit = writeLimit_.deadline();
    if (!limit) {
        return std::nullopt;
    }
    return start_ + *limit;
}

// ---------------------------------------------------------------------------------------------
// Input and waiting

Time TerminalDevice::now() {
    return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - start_);
}

std::optional<KeyEvent> TerminalDevice::nextEvent(std::optional<Time> deadline) {
    return events_.next(deadline);
}

std::optional<KeyEvent> TerminalDevice::pollEvent() {
    std::optional<KeyEvent> event = events_.poll();
    if (event && options_.profile.plain) {
        event->key = plainSelectorKey(event->key);
    }
    return event;
}

void TerminalDevice::pump(std::optional<Time> until) {
    if (const auto pending = decoder_.deadline(); pending && (!until || *pending < *until)) {
        until = pending;
    }
    pollfd watched[] = {{fd_, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    timespec wait{};
    if (until) {
        wait = timespecOf(*until - now());
    }
    const int ready = ::ppoll(watched, 2, until ? &wait : nullptr, nullptr);
    if (ready < 0 && errno != EINTR) {
        failed("waiting for the terminal");
    }
    if (ready > 0 && (watched[1].revents & POLLIN) != 0) {
        handleSignals();
    }
    if (ready > 0 && watched[0].revents != 0) {
        if ((watched[0].revents & POLLIN) != 0) {
            readInput();
        } else {
            hungUp();  // hung up or broken, with nothing left to read
        }
    }
    decoder_.advance(now(), decoded_);
    takeDecoded();
}

void TerminalDevice::readInput() {
    const ssize_t got = readSome(fd_, input_.data(), input_.size());
    if (got == 0) {
        hungUp();  // end of input: the terminal went away
    }
    if (got < 0) {
        failed("reading the terminal");
    }
    std::string_view bytes(input_.data(), static_cast<std::size_t>(got));
    if (telnet_) {
        telnetData_.clear();
        telnetOut_.clear();
        telnet_->read(bytes, telnetData_, telnetOut_);
        if (!telnetOut_.empty()) {
            sendReplies(telnetOut_);
        }
        bytes = telnetData_;
    }
    decoder_.feed(bytes, now(), decoded_);
}

// One read is one batch: its first suspend key stops the program once, and later ones of the same
// batch are dropped, as the applicant typed them before the stop they asked for.
void TerminalDevice::takeDecoded() {
    bool suspended = false;
    for (DecodedInput& input : decoded_) {
        switch (input.kind) {
            case DecodedInput::Kind::key:
                keyOnNotice(input.key);
                events_.push({std::move(input.key), input.at});
                break;
            case DecodedInput::Kind::text:
                keyOnNotice(input.key);
                events_.push({std::move(input.key), input.at, true});
                break;
            case DecodedInput::Kind::keyDown:
                events_.push({KeyResult{}, input.at});
                break;
            case DecodedInput::Kind::refused:
                beep();
                break;
            case DecodedInput::Kind::suspend:
                if (options_.suspendByKey && !std::exchange(suspended, true)) {
                    suspendByKey();
                }
                break;
            case DecodedInput::Kind::cursorPosition:
                if (const TerminalSize size = sizeReported(input.key);
                    !questions_.probeAnswered(size.columns)) {
                    callerSizeReported(size);
                }
                break;
            case DecodedInput::Kind::paletteSettable:
                // An answer that comes late still counts, from the next picture on.
                if (!std::exchange(paletteWrites_, true) && hold_.held()) {
                    hold_.paletteWritesBegin();
                    renderer_.usePaletteWrites();
                }
                break;
            case DecodedInput::Kind::cursorStyle:
                hold_.cursorStyleFound(input.key.front());
                break;
            case DecodedInput::Kind::keyboardProtocol: {
                std::string push;
                hold_.protocolOffered(push);
                if (!push.empty()) {
                    send(push);
                }
                break;
            }
        }
    }
    decoded_.clear();
}

// ---------------------------------------------------------------------------------------------
// Signals

// A burst of resizes (a window dragged larger) is drawn once, at the size it ended with.
void TerminalDevice::handleSignals() {
    const unsigned continues = SignalWatch::continues();
    const std::vector<int> signals = signals_.take();
    endIfAnyEnds(signals);
    bool resized = false;
    for (auto signal = signals.begin(); signal != signals.end(); ++signal) {
        switch (*signal) {
            case SIGWINCH:
                resized = true;
                break;
            case SIGCONT:
                resume();
                break;
            case SIGTSTP:
                // A SIGCONT that came after it has ended the stop before it began.
                if (std::find(signal + 1, signals.end(), SIGCONT) == signals.end()) {
                    suspend(continues);
                }
                break;
            default:
                endBy(*signal);
        }
    }
    if (resized && hold_.held()) {
        // A board caller's pty was resized: its terminal tells the size it has.
        options_.profile.boardCaller && !options_.profile.plain ? askCallerSizeAgain()
                                                                : placePicture();
    }
}

// An ending signal recorded together with a stop goes first: the program ends, rather than
// stopping and ending only once it is continued.
void TerminalDevice::endIfAnyEnds(const std::vector<int>& signals) {
    const auto ending = std::find_if(signals.begin(), signals.end(), SignalWatch::ends);
    if (ending != signals.end()) {
        endBy(*ending);
    }
}

// Signals already recorded go first: an ending one ends the program rather than meeting a stop,
// and a stop of its own (SIGTSTP) is the one asked for. Those recorded while stopped (the ending
// signal a shell sends with its continue) are acted on before any key that follows.
void TerminalDevice::suspendByKey() {
    const unsigned continues = SignalWatch::continues();
    handlePendingSignals();
    suspend(continues);
    handlePendingSignals();
}

void TerminalDevice::handlePendingSignals() {
    pollfd watched{signals_.fd(), POLLIN, 0};
    if (::poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN) != 0) {
        handleSignals();
    }
}

// The terminal is given back and the program stops; on continue it takes the terminal again.
void TerminalDevice::suspend(unsigned continues) {
    const bool wasHeld = hold_.held();
    endToldLine();  // the plain mode tells the label and the answer again on continue
    giveTerminalBack();
    stopUnlessContinued(continues);
    if (wasHeld) {
        takeTerminal();
        retaken_ = true;  // the SIGCONT that woke us needs nothing more
    }
}

// SIGSTOP rather than SIGTSTP: a program that leads its own session would not be stopped by
// SIGTSTP at all. No stop when a SIGCONT was counted since `continues` was read.
void TerminalDevice::stopUnlessContinued(unsigned continues) {
    if (SignalWatch::continues() == continues) {
        (void)::raise(SIGSTOP);
    }
}

// Continued after a stop that was not ours: the shell may have set its own modes meanwhile.
void TerminalDevice::resume() {
    if (!std::exchange(retaken_, false) && hold_.held()) {
        if (!hold_.retakeModes()) {
            failed("setting the terminal's modes");
        }
        placePicture();
    }
}

// EIO is how a terminal that went away answers, EPIPE and ECONNRESET a socket; any other error
// is reported.
void TerminalDevice::failed(const char* doing) {
    const int error = errno;
    if (error == EIO || error == EPIPE || error == ECONNRESET) {
        hungUp();
    }
    throw std::system_error(error, std::generic_category(), doing);
}

// Nothing more is sent on a socket whose caller has gone: a half-closed one would still take it.
void TerminalDevice::hungUp() {
    if (telnet_ || options_.rawSocket) {
        hold_.abandon();
    }
    endBy(SIGHUP);
}

void TerminalDevice::endBy(int signal) {
    giveTerminalBack();
    colourMode_ = false;
    signals_.unwatch();
    if (options_.endBySignal) {
        endBySignal(signal);
    }
    throw TerminalEnded{signal};
}

}  // namespace obc
