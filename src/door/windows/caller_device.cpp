#include "door/windows/caller_device.hpp"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "console/keys.hpp"
#include "console/palette_write.hpp"
#include "console/terminal/output/escape_codes.hpp"

namespace obc {
namespace {

using namespace std::chrono_literals;

// The rows of a caller whose terminal does not say: the PC's text screen.
constexpr int kCallerRows = 25;
// How long giving the terminal back waits for a caller who takes nothing, and for one who has
// stopped reading.
constexpr auto kGiveBackPatience = 3s;
constexpr auto kHurriedPatience = 250ms;

// "row;column" of a cursor position report.
std::pair<int, int> positionReported(std::string_view text) {
    std::pair<int, int> at{0, 0};
    int* field = &at.first;
    for (char c : text) {
        if (c == ';') {
            field = &at.second;
        } else if (*field < 10'000) {
            *field = *field * 10 + (c - '0');
        }
    }
    return at;
}

}  // namespace

CallerDevice::CallerDevice(WinsockConnection& connection, Options options)
    : connection_(connection),
      options_(options),
      start_(std::chrono::steady_clock::now()),
      renderer_(options.profile),
      decoder_(options.profile.characters, true) {
    if (options.telnet) {
        telnet_.emplace();
    }
}

CallerDevice::~CallerDevice() {
    try {
        giveBack();
    } catch (...) {
        // The caller went while the terminal was given back: there is nothing left to give.
    }
}

// ---------------------------------------------------------------------------------------------
// Colour mode and text mode

void CallerDevice::enterColourMode() {
    if (held_) {
        return;
    }
    if (telnet_ && !std::exchange(offered_, true)) {
        sendRaw(TelnetReader::offer());
    }
    held_ = true;
    send(escape::kHideCursor);
    askCaller();
    placePicture();
}

void CallerDevice::enterTextMode() {
    if (!held_) {
        return;
    }
    giveBack();
    events_.hold(false);
    shown_.reset();
}

// One question and its answers (CallerQuestions). A terminal that does not answer is taken to be
// 80 by 25, in the profile's characters.
void CallerDevice::askCaller() {
    send(questions_.question());
    sizeRows_.reset();
    const Time until = now() + CallerQuestions::kAnswerWait;
    while (!sizeRows_ && now() < until) {
        pump(until);
    }
    if (questions_.decodesUtf8()) {
        useCallerCharacters();
    }
    if (paletteWrites_) {
        renderer_.usePaletteWrites();
        paletteWritten_ = true;
    }
}

// A size that was asked again places the picture anew: the notice may give way to it.
void CallerDevice::sizeReported(int rows, int columns) {
    sizeRows_ = rows;
    sizeColumns_ = columns;
    if (questions_.sizeAnswered() && held_) {
        placePicture();
    }
}

// A caller's size can only be known by asking: asked again on a key while the notice of a
// terminal too small stands.
void CallerDevice::askSizeAgain() {
    if (questions_.askSizeAgain(now())) {
        send(escape::kCallerQuery);
    }
}

// Esc ends the run from the notice, as it aborts one from the selector; other keys ask the size
// again and wait for the picture.
void CallerDevice::keyOnNotice(const KeyResult& key) {
    if (!held_ || placement_.showsPicture()) {
        return;
    }
    if (key == ordinaryKey(kEscCode)) {
        decoded_.clear();
        endProgram(0);
    }
    askSizeAgain();
}

void CallerDevice::useCallerCharacters() {
    options_.profile.characters = CharacterSet::utf8;
    decoder_.useCharacters(CharacterSet::utf8);
    renderer_ = Renderer(options_.profile);
}

// The palette, the colours, the cursor and the screen are the caller's own again, the latest
// change undone first.
void CallerDevice::giveBack() {
    if (!held_ || gone_) {
        held_ = false;
        return;
    }
    std::string undo;
    if (paletteWritten_) {
        undo += escape::kPaletteReset;
    }
    undo += escape::kAttributesOff;
    undo += escape::kShowCursor;
    undo += escape::kHomeAndErase;
    held_ = false;
    paletteWritten_ = false;
    if (telnet_) {
        telnetOut_.clear();
        appendTelnetData(undo, telnetOut_);
        undo = telnetOut_;
    }
    (void)sayWithin(undo, stalled_ ? kHurriedPatience : kGiveBackPatience);
}

void CallerDevice::placePicture() {
    const int rows = sizeRows_.value_or(kCallerRows);
    const int columns = sizeRows_ ? sizeColumns_ : Screen::kColumns;
    placement_ = Placement::centred(rows, columns);
    // Keys typed while the notice stands in place of the picture wait until it is back.
    events_.hold(!placement_.showsPicture());
    renderer_.invalidate(placement_);
    draw();
}

// ---------------------------------------------------------------------------------------------
// Output

void CallerDevice::present(const Screen& screen, CursorShape cursor) {
    shown_ = screen;
    shownCursor_ = cursor;
    events_.resetPollWait();
    pump(now());
    draw();
}

void CallerDevice::presentPalette(const Screen& screen, int /*attribute*/) {
    showPaletteWrite(shown_ ? &*shown_ : nullptr, screen,
                     [this](const Screen& frame) { showFrame(frame); });
}

void CallerDevice::showFrame(const Screen& screen) {
    present(screen, CursorShape::hidden);
    const Time slot = frames_.nextSlot(now());
    while (now() < slot) {
        pump(slot);
    }
}

void CallerDevice::draw() {
    if (!held_ || !shown_) {
        return;
    }
    out_.clear();
    renderer_.render(*shown_, shownCursor_, out_);
    send(out_);
}

void CallerDevice::beep() {
    send(escape::kBell);
}

void CallerDevice::send(std::string_view bytes) {
    if (!telnet_) {
        sendRaw(bytes);
        return;
    }
    telnetOut_.clear();
    appendTelnetData(bytes, telnetOut_);
    sendRaw(telnetOut_);
}

void CallerDevice::sendRaw(std::string_view bytes) {
    if (!repliesWaiting_.empty()) {
        deliver(std::exchange(repliesWaiting_, {}));
    }
    deliver(bytes);
}

void CallerDevice::deliver(std::string_view bytes) {
    while (!bytes.empty()) {
        switch (connection_.write(bytes, writeDeadline())) {
            case WinsockConnection::End::done:
                return;
            case WinsockConnection::End::hungUp:
                hungUp();
            case WinsockConnection::End::failed:
                failed("writing to the caller");
            case WinsockConnection::End::timedOut:
                stalled_ = true;
                if (writeLimit_.passed) {
                    writeLimit_.passed();  // ends the run once the limit has passed
                }
                stalled_ = false;
                break;
        }
    }
}

bool CallerDevice::sayWithin(std::string_view bytes, std::chrono::milliseconds patience) {
    if (gone_) {
        return false;
    }
    return connection_.write(bytes, std::chrono::steady_clock::now() + patience) ==
           WinsockConnection::End::done;
}

std::optional<WinsockConnection::Deadline> CallerDevice::writeDeadline() const {
    if (!writeLimit_.deadline) {
        return std::nullopt;
    }
    const std::optional<Time> limit = writeLimit_.deadline();
    if (!limit) {
        return std::nullopt;
    }
    return steadyOf(*limit);
}

// Nothing more is sent on a connection whose caller has gone: a half-closed one would still take
// it.
void CallerDevice::hungUp() {
    gone_ = true;
    held_ = false;
    throw CallerHungUp{};
}

void CallerDevice::failed(const char* doing) const {
    throw std::runtime_error(std::string(doing) + ": Winsock error " +
                             std::to_string(connection_.error()));
}

// ---------------------------------------------------------------------------------------------
// Input and waiting

Time CallerDevice::now() {
    return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - start_);
}

std::optional<KeyEvent> CallerDevice::nextEvent(std::optional<Time> deadline) {
    return events_.next(deadline);
}

std::optional<KeyEvent> CallerDevice::pollEvent() {
    return events_.poll();
}

void CallerDevice::pump(std::optional<Time> until) {
    if (const auto pending = decoder_.deadline(); pending && (!until || *pending < *until)) {
        until = pending;
    }
    std::optional<WinsockConnection::Deadline> deadline;
    if (until) {
        deadline = steadyOf(*until);
    }
    const WinsockConnection::Read read = connection_.read(input_, deadline);
    switch (read.end) {
        case WinsockConnection::End::hungUp:
            hungUp();
        case WinsockConnection::End::failed:
            failed("reading from the caller");
        case WinsockConnection::End::timedOut:
            break;
        case WinsockConnection::End::done: {
            std::string_view bytes(input_.data(), read.size);
            if (telnet_) {
                telnetData_.clear();
                telnetOut_.clear();
                telnet_->read(bytes, telnetData_, telnetOut_);
                if (!telnetOut_.empty()) {
                    coalesceReplies(telnetOut_, repliesWaiting_);
                }
                bytes = telnetData_;
            }
            decoder_.feed(bytes, now(), decoded_);
            break;
        }
    }
    decoder_.advance(now(), decoded_);
    takeDecoded();
}

void CallerDevice::takeDecoded() {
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
            case DecodedInput::Kind::cursorPosition: {
                const auto [row, column] = positionReported(input.key);
                if (!questions_.probeAnswered(column)) {
                    sizeReported(row, column);
                }
                break;
            }
            case DecodedInput::Kind::paletteSettable:
                // An answer that comes late still counts, from the next picture on.
                if (!std::exchange(paletteWrites_, true) && held_) {
                    renderer_.usePaletteWrites();
                    paletteWritten_ = true;
                }
                break;
            case DecodedInput::Kind::suspend:  // no shell to stop to
            case DecodedInput::Kind::cursorStyle:
            case DecodedInput::Kind::keyboardProtocol:
                break;
        }
    }
    decoded_.clear();
    if (!repliesWaiting_.empty() && !gone_) {
        // Telnet's replies go out with the next write, or now when the caller takes them.
        std::string_view replies = repliesWaiting_;
        const std::size_t before = replies.size();
        if (connection_.write(replies, std::chrono::steady_clock::now()) ==
            WinsockConnection::End::hungUp) {
            hungUp();
        }
        const std::size_t taken = before - replies.size();
        const std::size_t cut = taken % kTelnetReplyLength;
        const std::size_t unfinished = cut == 0 ? 0 : kTelnetReplyLength - cut;
        const std::string rest = repliesWaiting_.substr(taken, unfinished);
        repliesWaiting_.erase(0, taken + unfinished);
        if (!rest.empty()) {
            deliver(rest);
        }
    }
}

}  // namespace obc
