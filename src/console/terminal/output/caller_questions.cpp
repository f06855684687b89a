#include "console/terminal/output/caller_questions.hpp"

#include <utility>

#include "console/terminal/output/escape_codes.hpp"

namespace obc {

std::string CallerQuestions::question() {
    std::string query;
    if (askCharacters_ && !std::exchange(charactersAsked_, true)) {
        query = escape::kCharacterProbe;
        probing_ = true;
    }
    query += escape::kCallerQuery;
    return query;
}

bool CallerQuestions::probeAnswered(int column) {
    if (!std::exchange(probing_, false)) {
        return false;
    }
    probeColumn_ = column;
    return true;
}

bool CallerQuestions::decodesUtf8() {
    probing_ = false;
    return std::exchange(probeColumn_, std::nullopt) == 2;
}

bool CallerQuestions::askSizeAgain(Time now) {
    if (sizeAskedAgain_ && now < *sizeAskedAgain_ + kAnswerWait) {
        return false;
    }
    sizeAskedAgain_ = now;
    return true;
}

}  // namespace obc
