#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/input/decoded_input.hpp"
#include "console/terminal/input/utf8_decoder.hpp"
#include "console/terminal/profile/terminal_profile.hpp"
#include "console/ticks.hpp"

namespace obc {

// Turns the byte stream of a terminal into PC key results. A pure state machine of bytes and
// time: partial input survives across calls, and the timeouts are driven by the times given.
//
// Timing: a byte that arrives less than kEscTimeout after an ESC belongs to it (ESC [ starts a
// sequence, ESC a is Alt-A); at kEscTimeout an ESC alone is the Esc key. Once a sequence has begun
// its bytes may come up to kSequenceTimeout apart; input that stalls that long is given up: a
// sequence is dropped, a half character refused, a paste whose end never came is ended.
//
// Strings (ESC P, ESC ], ESC _, ESC ^, ESC X and what follows up to their end) come only as answers
// to questions the program asked, so they are taken as strings only while an answer is awaited
// (awaitAnswer). Otherwise ESC and the letter are that letter with Alt, and the bytes after it are
// typing: a string that nobody asked for would swallow every key up to its end. Even while an
// answer is awaited, an introducer that nothing follows for kEscTimeout is the Alt key. Of the
// strings, one is read: the answer to DECRQSS for the cursor's style (DCS 1 $ r N SP q ST),
// handed on as cursorStyle; the rest are swallowed.
//
// Forms: the legacy keys of xterm, VTE, kitty, alacritty, rxvt, tmux, GNU screen and the Linux
// console, with modifiers; an ESC right in front of a key sequence adds Alt to that key (ESC ESC
// [ A is Alt-Up), in front of anything else it is the Esc key; bracketed paste as typed text;
// every other well-formed sequence swallowed whole. Two answers would read as keys, so the terminal
// must not be asked for them: ANSI modes (DECRQM; rxvt's Shift form "CSI number $" is taken as
// complete, and the answers end in
// "$ y"), and the cursor position (a report on row 1, "CSI 1 ; n R", is F3 with modifiers).
//
// Progressive keyboard protocol: any flags (1 to 31) are decoded. Bare modifiers going down are
// reported only with "report all keys as escape codes" (8); with it, "report associated text" (16)
// should be pushed too, so that shifted characters come out right on any layout (without text or
// alternate keys (4), a shifted key is taken as on a US keyboard).
//
// Characters beyond ASCII are read in the terminal's character set: UTF-8; code page 437 bytes as
// themselves; Latin-1 bytes as the code page 437 glyph of their letter (a byte with none, or of
// 0x80 to 0x9F, is refused); in ASCII every such byte is refused.
//
// A board caller's terminal sends keys of its own: End as CSI K, PgUp CSI V, PgDn CSI U, Insert
// CSI @, Backspace as 8 and Delete as 127; Ctrl-Z is a key like any other control there (the
// caller cannot be suspended). Its cursor position report (CSI row ; column R) and its feature
// report (CSI < ... c) are handed on.
class KeyDecoder {
public:
    explicit KeyDecoder(CharacterSet characters = CharacterSet::utf8, bool boardCaller = false)
        : characters_(characters), boardCaller_(boardCaller) {}

    // A lone ESC is the Esc key once nothing has followed it for this long.
    static constexpr Time kEscTimeout{25'000};
    // A sequence that stops half-way is dropped after this long.
    static constexpr Time kSequenceTimeout{500'000};

    // Feeds bytes that arrived at `at`; appends what they complete to `out`.
    void feed(std::string_view bytes, Time at, std::vector<DecodedInput>& out);
    // Lets time pass with no input: flushes a lone ESC or drops a stale partial sequence.
    void advance(Time now, std::vector<DecodedInput>& out);
    // When advance() must be called next if no byte arrives; nothing when no input is pending.
    std::optional<Time> deadline() const;
    // The program sent the terminal a question whose answer ends with the device attributes
    // (CSI ? ... c), which every terminal answers. Until that answer comes, or until `until` for a
    // terminal that never answers, strings are taken as answers.
    void awaitAnswer(Time until) { answerUntil_ = until; }
    // The terminal's character set, found out once it is running: from the next character on.
    void useCharacters(CharacterSet characters) { characters_ = characters; }

private:
    enum class State : std::uint8_t {
        ground,         // between inputs
        character,      // inside a UTF-8 character of several bytes
        escape,         // after an ESC
        csi,            // inside ESC [, before the final byte
        ss3,            // inside ESC O, before the final byte
        linuxFunction,  // after ESC [ [: the Linux console's letter for F1 to F5 follows
        mouse,          // after ESC [ M: the three bytes of an old-style mouse report follow
        stringStart,    // after ESC and the introducer of an OSC, DCS, APC, PM or SOS string
        string,         // inside such a string
        stringEscape,   // after an ESC inside such a string
    };

    void step(std::uint8_t byte, Time at, std::vector<DecodedInput>& out);
    void ground(std::uint8_t byte, Time at, std::vector<DecodedInput>& out);
    void control(std::uint8_t byte, Time at, std::vector<DecodedInput>& out);
    void escape(std::uint8_t byte, Time at, std::vector<DecodedInput>& out);
    void sequence(std::uint8_t byte, Time at, std::vector<DecodedInput>& out);
    // Whether an intermediate byte is the sequence's last.
    bool endsSequence(std::uint8_t intermediate) const;
    // Keeps a byte of the pending sequence, unless it has outgrown its room.
    void keep(std::string& bytes, std::size_t room, std::uint8_t byte);
    void finishSequence(char final, std::vector<DecodedInput>& out);
    void linuxFunction(std::uint8_t byte, Time at, std::vector<DecodedInput>& out);
    void string(std::uint8_t byte, Time at, std::vector<DecodedInput>& out);
    void startCharacter(std::uint8_t lead, Time at, std::vector<DecodedInput>& out);
    // A byte of 0x80 or more in an 8-bit character set.
    void eightBitCharacter(std::uint8_t byte, Time at, std::vector<DecodedInput>& out);
    void character(std::uint8_t byte, Time at, std::vector<DecodedInput>& out);
    // Gives up the pending input whose time has run out.
    void expire(std::vector<DecodedInput>& out);
    // Starts a pending input whose first byte arrived at `at`.
    void begin(State state, Time at);
    // Hands on a key, unless a paste is typing only text.
    void deliver(DecodedInput input, std::vector<DecodedInput>& out) const;
    // Hands on the ESC kept in front of the pending input as the Esc key: no key sequence took it.
    void flushAltPrefix(std::vector<DecodedInput>& out);
    // Whether input that arrived at `at` may be an answer to the program's question.
    bool awaitingAnswer(Time at) const { return answerUntil_ && at < *answerUntil_; }

    CharacterSet characters_;
    bool boardCaller_;
    State state_ = State::ground;
    bool paste_ = false;         // inside a bracketed paste: text and line ends only
    bool pasteReturn_ = false;   // the paste's last byte was CR: an LF right after ends no line
    bool altCharacter_ = false;  // the pending character came right after an ESC (Alt)
    bool altPrefix_ = false;     // an ESC came right before the pending ESC: Alt, if that ESC
                                 // starts a key sequence (rxvt's Alt-Up is ESC ESC [ A)
    bool overflow_ = false;      // the sequence outgrew the room kept: it is swallowed unread
    std::string parameters_;     // parameter bytes of the pending CSI or SS3
    std::string intermediates_;  // intermediate bytes of the pending CSI
    std::uint8_t mouseBytesLeft_ = 0;
    std::uint8_t stringIntroducer_ = 0;  // the byte after the ESC that began the pending string
    std::string stringKept_;             // its first bytes, for an answer read from it
    Utf8Decoder utf8_;
    Time startAt_{};                     // arrival of the pending input's first byte
    Time lastAt_{};                      // arrival of the latest byte
    Time prefixAt_{};                    // arrival of the ESC kept as altPrefix_
    std::optional<Time> answerUntil_;    // an answer is awaited until then (awaitAnswer)
    std::vector<DecodedInput> decoded_;  // what the latest sequence gave
};

}  // namespace obc
