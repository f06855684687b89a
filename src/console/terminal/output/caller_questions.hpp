#pragma once

#include <optional>
#include <string>
#include <utility>

#include "console/ticks.hpp"

namespace obc {

// The questions a board caller's terminal is asked, kept by the device that talks to it. The
// features come first: a terminal answers in order, so once the size is known, so is whether its
// palette can be set, and where the character probe (if asked, the first time only, before them
// all) left the cursor: one question and its answers in all. While the caller's terminal is too
// small the size is asked again, one question at a time.
class CallerQuestions {
public:
    // How long a terminal is given to answer; one that does not is taken to be 80 by 25.
    static constexpr Time kAnswerWait{1'000'000};

    explicit CallerQuestions(bool askCharacters) : askCharacters_(askCharacters) {}

    // The bytes of the question that starts a picture.
    std::string question();
    // A cursor position report came: true when it answers the character probe (its column is
    // kept), false when it is the terminal's size.
    bool probeAnswered(int column);
    // The wait for the answers is over: true when the probe's glyph took one column, which a
    // terminal that decodes UTF-8 does.
    bool decodesUtf8();
    // Whether the size may be asked again at `now`: not while the last such question waits for
    // its answer. True is taken to mean it is asked.
    bool askSizeAgain(Time now);
    // A size came: true when it answers a question asked again.
    bool sizeAnswered() { return std::exchange(sizeAskedAgain_, std::nullopt).has_value(); }

private:
    bool askCharacters_;
    bool charactersAsked_ = false;        // the probe was sent
    bool probing_ = false;                // its cursor position report is the next one
    std::optional<int> probeColumn_;      // where the probe left the cursor
    std::optional<Time> sizeAskedAgain_;  // when the size was asked again, unanswered
};

}  // namespace obc
