#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/input/key_decoder.hpp"

namespace obc::test {

using Kind = DecodedInput::Kind;

// One result as a readable word, for comparisons and failure messages: "a", "^C" for control
// keys ("^?" for 127), "x152" for an extended key, "#130" for typed text from 127 and below 32
// ("#21" is the section sign), "down", "refused", "protocol 3", "at 25;80", "palette",
// "style 2".
inline std::string describe(const DecodedInput& input) {
    switch (input.kind) {
        case Kind::keyDown:
            return "down";
        case Kind::refused:
            return "refused";
        case Kind::keyboardProtocol:
            return "protocol " + input.key;
        case Kind::suspend:
            return "suspend";
        case Kind::cursorPosition:
            return "at " + input.key;
        case Kind::paletteSettable:
            return "palette";
        case Kind::cursorStyle:
            return "style " + input.key;
        case Kind::key:
        case Kind::text:
            break;
    }
    const std::string& k = input.key;
    if (k.size() == 2 && k[0] == '\0') {
        return "x" + std::to_string(static_cast<unsigned char>(k[1]));
    }
    if (k.size() != 1) {
        return "bad key of " + std::to_string(k.size()) + " bytes";
    }
    const auto c = static_cast<unsigned char>(k[0]);
    if (input.kind == Kind::key && (c < 32 || c == 127)) {
        return std::string("^") + static_cast<char>(c ^ 64);
    }
    return c >= 32 && c < 127 ? k : "#" + std::to_string(c);
}

inline std::vector<std::string> describe(const std::vector<DecodedInput>& inputs) {
    std::vector<std::string> words;
    for (const auto& input : inputs) {
        words.push_back(describe(input));
    }
    return words;
}

// Well after every timeout.
inline constexpr Time kLater{10'000'000};

// Feeds `bytes` in pieces cut at `cuts` (ascending offsets), one piece per millisecond, then lets
// every timeout pass. With `answerAwaited`, the program awaits an answer all along.
inline std::vector<DecodedInput> decodeInPieces(std::string_view bytes,
                                                const std::vector<std::size_t>& cuts,
                                                bool answerAwaited = false) {
    KeyDecoder decoder;
    if (answerAwaited) {
        decoder.awaitAnswer(kLater);
    }
    std::vector<DecodedInput> out;
    std::size_t from = 0;
    Time at{0};
    for (std::size_t cut : cuts) {
        decoder.feed(bytes.substr(from, cut - from), at, out);
        from = cut;
        at += Time{1'000};
    }
    decoder.feed(bytes.substr(from), at, out);
    decoder.advance(kLater, out);
    return out;
}

}  // namespace obc::test
