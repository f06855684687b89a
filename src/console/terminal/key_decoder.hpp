#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "console/ticks.hpp"

namespace obc {

// What the decoder makes of the bytes from the terminal.
struct DecodedInput {
    enum class Kind {
        key,      // a key result for the console (one character, or NUL and a scan code)
        keyDown,  // a key went down that gives no character (Shift or Ctrl alone)
        refused,  // a typed character that code page 437 cannot hold: the device beeps
        keyboardProtocol,  // the terminal answered the keyboard-protocol query (flags in `key`)
    };
    Kind kind = Kind::key;
    KeyResult key;
    Time at{};  // arrival time of the input's first byte
};

// Turns the byte stream of a terminal into PC key results. A pure state machine of bytes and
// time: partial input survives across calls, and the timeouts are driven by the times given.
class KeyDecoder {
public:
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

private:
    // The implementation's state goes here.
};

}  // namespace obc
