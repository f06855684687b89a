#include "console/terminal/input/key_decoder.hpp"

#include <utility>

#include "console/pc_keys.hpp"
#include "console/terminal/input/sequence_keys.hpp"

namespace obc {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kBelByte = 0x07;
constexpr std::uint8_t kCanByte = 0x18;  // CAN and SUB cancel a string
constexpr std::uint8_t kSubByte = 0x1A;
constexpr std::uint8_t kReturnByte = 0x0D;
constexpr std::uint8_t kLineFeedByte = 0x0A;
constexpr std::uint8_t kDeleteByte = 0x7F;

// Room for the parameters of any key sequence, a protocol key with its text included.
constexpr std::size_t kMaxParameters = 256;
constexpr std::size_t kMaxIntermediates = 4;
constexpr std::uint8_t kMouseReportBytes = 3;
// Room for the answer the program reads from a DCS string: "1$r2 q" and a little more.
constexpr std::size_t kMaxStringKept = 16;

bool isParameter(std::uint8_t b) {
    return b >= 0x30 && b <= 0x3F;
}
bool isIntermediate(std::uint8_t b) {
    return b >= 0x20 && b <= 0x2F;
}
bool isFinal(std::uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}
bool isPrintable(std::uint8_t b) {
    return b >= 0x20 && b < kDeleteByte;
}

DecodedInput keyInput(KeyResult key, Time at) {
    return {DecodedInput::Kind::key, std::move(key), at};
}

// The cursor's style in a DECRQSS answer for DECSCUSR: "1$r" (a valid request; some terminals
// send "0$r", the flag DEC's manuals give), the style 0 to 6, " q".
std::optional<char> cursorStyleOf(std::string_view answer) {
    if (answer.size() != 6 || (answer[0] != '0' && answer[0] != '1') ||
        answer.substr(1, 2) != "$r" || answer[3] < '0' || answer[3] > '6' ||
        answer.substr(4) != " q") {
        return std::nullopt;
    }
    return answer[3];
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Time at, std::vector<DecodedInput>& out) {
    advance(at, out);
    for (char c : bytes) {
        step(static_cast<std::uint8_t>(c), at, out);
        lastAt_ = at;
    }
}

void KeyDecoder::advance(Time now, std::vector<DecodedInput>& out) {
    for (auto due = deadline(); due && now >= *due; due = deadline()) {
        expire(out);
    }
}

std::optional<Time> KeyDecoder::deadline() const {
    switch (state_) {
        case State::ground:
            // A paste whose closing bracket never came ends once input stops.
            return paste_ ? std::optional{lastAt_ + kSequenceTimeout} : std::nullopt;
        case State::escape:
            return startAt_ + kEscTimeout;
        case State::stringStart:
            return lastAt_ + kEscTimeout;
        default:
            return lastAt_ + kSequenceTimeout;
    }
}

void KeyDecoder::expire(std::vector<DecodedInput>& out) {
    switch (state_) {
        case State::ground:
            paste_ = false;
            break;
        case State::escape:
            flushAltPrefix(out);
            deliver(keyInput(key::kEsc, startAt_), out);
            break;
        case State::stringStart:
            // Nothing came with the introducer: a key typed with Alt, not a terminal's string
            // (which would otherwise swallow the typing that follows).
            if (auto alt = altByteKey(stringIntroducer_)) {
                deliver(keyInput(std::move(*alt), startAt_), out);
            }
            break;
        case State::character:
            out.push_back({DecodedInput::Kind::refused, {}, startAt_});  // cut short
            altCharacter_ = false;
            break;
        default:
            flushAltPrefix(out);  // a sequence cut short is dropped
            break;
    }
    state_ = State::ground;
}

void KeyDecoder::begin(State state, Time at) {
    state_ = state;
    startAt_ = at;
}

void KeyDecoder::deliver(DecodedInput input, std::vector<DecodedInput>& out) const {
    if (!paste_) {
        out.push_back(std::move(input));
    }
}

void KeyDecoder::flushAltPrefix(std::vector<DecodedInput>& out) {
    if (altPrefix_) {
        altPrefix_ = false;
        deliver(keyInput(key::kEsc, prefixAt_), out);
    }
}

void KeyDecoder::step(std::uint8_t byte, Time at, std::vector<DecodedInput>& out) {
    switch (state_) {
        case State::ground:
            return ground(byte, at, out);
        case State::character:
            return character(byte, at, out);
        case State::escape:
            return escape(byte, at, out);
        case State::csi:
        case State::ss3:
            return sequence(byte, at, out);
        case State::linuxFunction:
            return linuxFunction(byte, at, out);
        case State::mouse:
            if (--mouseBytesLeft_ == 0) {
                state_ = State::ground;
            }
            return;
        case State::stringStart:
            state_ = State::string;
            return string(byte, at, out);
        case State::string:
        case State::stringEscape:
            return string(byte, at, out);
    }
}

void KeyDecoder::ground(std::uint8_t byte, Time at, std::vector<DecodedInput>& out) {
    if (byte == kEscByte) {
        pasteReturn_ = false;
        begin(State::escape, at);
    } else if (byte >= 0x80) {
        pasteReturn_ = false;
        startCharacter(byte, at, out);
    } else if (isPrintable(byte)) {
        pasteReturn_ = false;
        out.push_back({DecodedInput::Kind::text, ordinaryKey(static_cast<char>(byte)), at});
    } else {
        control(byte, at, out);
    }
}

void KeyDecoder::control(std::uint8_t byte, Time at, std::vector<DecodedInput>& out) {
    if (boardCaller_ && byte == kDeleteByte) {
        appendKey(pcKey(NamedKey::del, {}), at, out);
        return;
    }
    if (!paste_) {
        out.push_back(byte == kSubByte && !boardCaller_
                          ? DecodedInput{DecodedInput::Kind::suspend, {}, at}
                          : keyInput(controlByteKey(byte), at));
        return;
    }
    // In a paste a line end is Enter (CR LF one line end) and every other control is dropped:
    // pasted text never presses Esc or Ctrl-C.
    const bool afterReturn = pasteReturn_;
    pasteReturn_ = byte == kReturnByte;
    if (byte == kReturnByte || (byte == kLineFeedByte && !afterReturn)) {
        out.push_back(keyInput(key::kEnter, at));
    }
}

void KeyDecoder::escape(std::uint8_t byte, Time at, std::vector<DecodedInput>& out) {
    if (byte != '[' && byte != 'O') {
        flushAltPrefix(out);  // only a key sequence takes the ESC before it as Alt
    }
    switch (byte) {
        case '[':
        case 'O':
            begin(byte == '[' ? State::csi : State::ss3, startAt_);
            parameters_.clear();
            intermediates_.clear();
            overflow_ = false;
            return;
        case ']':  // OSC
        case 'P':  // DCS
        case '_':  // APC
        case '^':  // PM
        case 'X':  // SOS
            if (awaitingAnswer(at)) {
                state_ = State::stringStart;
                stringIntroducer_ = byte;
                stringKept_.clear();
                return;
            }
            break;  // nobody asked: the letter with Alt
        case kEscByte:
            // The first ESC is Alt if the second starts a key sequence, else the Esc key.
            altPrefix_ = true;
            prefixAt_ = startAt_;
            begin(State::escape, at);
            return;
        default:
            break;
    }
    state_ = State::ground;
    if (paste_) {
        ground(byte, at, out);  // a stray ESC in a paste is dropped
    } else if (byte >= 0x80) {
        altCharacter_ = true;
        startCharacter(byte, startAt_, out);
    } else if (auto alt = altByteKey(byte)) {
        out.push_back(keyInput(std::move(*alt), startAt_));
    }
}

void KeyDecoder::sequence(std::uint8_t byte, Time at, std::vector<DecodedInput>& out) {
    if (isParameter(byte)) {
        // A parameter after an intermediate is malformed: swallowed to the sequence's end.
        overflow_ = overflow_ || !intermediates_.empty();
        keep(parameters_, kMaxParameters, byte);
    } else if (isIntermediate(byte) && !endsSequence(byte)) {
        keep(intermediates_, kMaxIntermediates, byte);
    } else if (isIntermediate(byte) || isFinal(byte)) {
        finishSequence(static_cast<char>(byte), out);
    } else {
        // A control or non-ASCII byte cannot be part of a sequence: the sequence was cut short.
        state_ = State::ground;
        flushAltPrefix(out);
        step(byte, at, out);
    }
}

bool KeyDecoder::endsSequence(std::uint8_t intermediate) const {
    // An SS3 takes any one character as its key; rxvt ends its Shift forms in '$'.
    const bool privateForm = !parameters_.empty() && parameters_.front() >= '<';
    return state_ == State::ss3 || (intermediate == '$' && intermediates_.empty() && !privateForm);
}

void KeyDecoder::keep(std::string& bytes, std::size_t room, std::uint8_t byte) {
    overflow_ = overflow_ || bytes.size() == room;
    if (!overflow_) {
        bytes.push_back(static_cast<char>(byte));
    }
}

void KeyDecoder::finishSequence(char final, std::vector<DecodedInput>& out) {
    const bool bare = parameters_.empty() && intermediates_.empty();
    if (state_ == State::csi && bare && final == '[') {
        state_ = State::linuxFunction;
        return;
    }
    if (state_ == State::csi && bare && final == 'M') {
        flushAltPrefix(out);
        state_ = State::mouse;
        mouseBytesLeft_ = kMouseReportBytes;
        return;
    }
    const bool alt = altPrefix_;
    const ControlSequence sequence{
        state_ == State::csi ? ControlSequence::Introducer::csi : ControlSequence::Introducer::ss3,
        parameters_, intermediates_, final, alt};
    state_ = State::ground;
    if (overflow_) {
        flushAltPrefix(out);
        return;
    }
    altPrefix_ = false;
    decoded_.clear();
    const SequenceMark mark =
        decodeSequence(sequence, boardCaller_, alt ? prefixAt_ : startAt_, decoded_);
    if (alt && mark != SequenceMark::key) {
        deliver(keyInput(key::kEsc, prefixAt_), out);  // no key took the ESC before it
    }
    if (paste_) {
        paste_ = mark != SequenceMark::pasteEnd;  // a sequence in a paste gives no key
        return;
    }
    out.insert(out.end(), std::make_move_iterator(decoded_.begin()),
               std::make_move_iterator(decoded_.end()));
    if (mark == SequenceMark::pasteStart) {
        paste_ = true;
        pasteReturn_ = false;
    } else if (mark == SequenceMark::lastAnswer) {
        answerUntil_.reset();
    }
}

void KeyDecoder::linuxFunction(std::uint8_t byte, Time at, std::vector<DecodedInput>& out) {
    state_ = State::ground;
    if (auto key = linuxFunctionKey(static_cast<char>(byte), altPrefix_)) {
        const Time first = altPrefix_ ? prefixAt_ : startAt_;
        altPrefix_ = false;
        deliver(keyInput(std::move(*key), first), out);
        return;
    }
    flushAltPrefix(out);
    if (!isPrintable(byte)) {
        step(byte, at, out);  // cut short
    }
}

void KeyDecoder::string(std::uint8_t byte, Time at, std::vector<DecodedInput>& out) {
    if (state_ == State::stringEscape) {
        if (byte == '\\') {
            state_ = State::ground;  // ST
            const auto style = stringIntroducer_ == 'P' ? cursorStyleOf(stringKept_) : std::nullopt;
            if (style) {
                out.push_back({DecodedInput::Kind::cursorStyle, KeyResult(1, *style), at});
            }
            return;
        }
        // Any other ESC ends the string and starts a sequence of its own.
        begin(State::escape, at);
        escape(byte, at, out);
        return;
    }
    if (byte == kBelByte || byte == kCanByte || byte == kSubByte) {
        state_ = State::ground;
    } else if (byte == kEscByte) {
        state_ = State::stringEscape;
    } else if (stringKept_.size() <= kMaxStringKept) {
        stringKept_.push_back(static_cast<char>(byte));  // one past the room: too long to read
    }
}

void KeyDecoder::startCharacter(std::uint8_t lead, Time at, std::vector<DecodedInput>& out) {
    if (characters_ != CharacterSet::utf8) {
        eightBitCharacter(lead, at, out);
        return;
    }
    if (utf8_.start(lead) == Utf8Decoder::Step::pending) {
        begin(State::character, at);
        return;
    }
    altCharacter_ = false;
    out.push_back({DecodedInput::Kind::refused, {}, at});
}

void KeyDecoder::eightBitCharacter(std::uint8_t byte, Time at, std::vector<DecodedInput>& out) {
    const bool alt = std::exchange(altCharacter_, false);
    if (alt) {
        return;  // the PC has no Alt codes for characters beyond ASCII
    }
    switch (characters_) {
        case CharacterSet::cp437:
            out.push_back({DecodedInput::Kind::text, ordinaryKey(static_cast<char>(byte)), at});
            return;
        case CharacterSet::latin1:
            if (byte >= 0xA0) {
                out.push_back(typedCharacter(char32_t{byte}, at));
                return;
            }
            break;
        case CharacterSet::ascii:
        case CharacterSet::utf8:
            break;
    }
    out.push_back({DecodedInput::Kind::refused, {}, at});
}

void KeyDecoder::character(std::uint8_t byte, Time at, std::vector<DecodedInput>& out) {
    const auto result = utf8_.next(byte);
    if (result == Utf8Decoder::Step::pending) {
        return;
    }
    state_ = State::ground;
    const bool alt = altCharacter_;
    altCharacter_ = false;
    if (result == Utf8Decoder::Step::complete) {
        if (!alt) {  // the PC has no Alt codes for characters beyond ASCII
            out.push_back(typedCharacter(utf8_.codePoint(), startAt_));
        }
        return;
    }
    out.push_back({DecodedInput::Kind::refused, {}, startAt_});
    step(byte, at, out);
}

}  // namespace obc
