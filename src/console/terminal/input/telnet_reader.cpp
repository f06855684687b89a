#include "console/terminal/input/telnet_reader.hpp"

namespace obc {
namespace {

constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kDo = 253;
constexpr unsigned char kWont = 252;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kEcho = 1;
constexpr unsigned char kSuppressGoAhead = 3;
constexpr char kCr = '\r';

void reply(std::string& replies, unsigned char verb, unsigned char option) {
    replies += static_cast<char>(kIac);
    replies += static_cast<char>(verb);
    replies += static_cast<char>(option);
}

// One side's option as asked for by the other: `enable` true for DO or WILL. Answers only a
// change (RFC 854's rule against loops); an option we do not have is refused once per request.
void negotiate(bool& inForce, bool supported, bool enable, unsigned char yes, unsigned char no,
               unsigned char option, std::string& replies) {
    if (enable && !supported) {
        reply(replies, no, option);
    } else if (enable != inForce) {
        inForce = enable;
        reply(replies, enable ? yes : no, option);
    }
}

}  // namespace

std::string_view TelnetReader::offer() {
    static constexpr char kOffer[] = {
        static_cast<char>(kIac), static_cast<char>(kWill), static_cast<char>(kEcho),
        static_cast<char>(kIac), static_cast<char>(kWill), static_cast<char>(kSuppressGoAhead)};
    return {kOffer, sizeof kOffer};
}

void TelnetReader::read(std::string_view received, std::string& data, std::string& replies) {
    for (const char c : received) {
        const auto byte = static_cast<unsigned char>(c);
        switch (state_) {
            case State::afterCr:
                state_ = State::data;
                if (c == '\n' || c == '\0') {
                    break;
                }
                [[fallthrough]];
            case State::data:
                if (byte == kIac) {
                    state_ = State::command;
                } else {
                    data += c;
                    state_ = c == kCr ? State::afterCr : State::data;
                }
                break;
            case State::command:
                command(byte, data);
                break;
            case State::option:
                option(byte, replies);
                break;
            case State::sub:
                state_ = byte == kIac ? State::subCommand : State::sub;
                break;
            case State::subCommand:
                state_ = byte == kSe ? State::data : State::sub;
                break;
        }
    }
}

void TelnetReader::command(unsigned char byte, std::string& data) {
    if (byte == kIac) {
        data += static_cast<char>(kIac);
        state_ = State::data;
    } else if (byte >= kWill) {
        verb_ = byte;
        state_ = State::option;
    } else {
        state_ = byte == kSb ? State::sub : State::data;
    }
}

void TelnetReader::option(unsigned char byte, std::string& replies) {
    state_ = State::data;
    const bool enable = verb_ == kDo || verb_ == kWill;
    if (verb_ == kDo || verb_ == kDont) {
        bool unsupported = false;
        bool& ours = byte == kEcho              ? weEcho_
                     : byte == kSuppressGoAhead ? weSuppressGoAhead_
                                                : unsupported;
        negotiate(ours, &ours != &unsupported, enable, kWill, kWont, byte, replies);
    } else {
        bool unsupported = false;
        bool& theirs = byte == kSuppressGoAhead ? theySuppressGoAhead_ : unsupported;
        negotiate(theirs, &theirs != &unsupported, enable, kDo, kDont, byte, replies);
    }
}

void coalesceReplies(std::string_view replies, std::string& waiting) {
    constexpr std::size_t kLength = kTelnetReplyLength;
    // WILL and WONT speak of our side, DO and DONT of the caller's.
    const auto side = [](char verb) { return static_cast<unsigned char>(verb) <= kWont; };
    for (; replies.size() >= kLength; replies.remove_prefix(kLength)) {
        for (std::size_t at = 0; at + kLength <= waiting.size(); at += kLength) {
            if (waiting[at + 2] == replies[2] && side(waiting[at + 1]) == side(replies[1])) {
                waiting.erase(at, kLength);
                break;
            }
        }
        waiting.append(replies.substr(0, kLength));
    }
}

void appendTelnetData(std::string_view bytes, std::string& out) {
    for (const char c : bytes) {
        out += c;
        if (static_cast<unsigned char>(c) == kIac) {
            out += c;
        }
    }
}

}  // namespace obc
