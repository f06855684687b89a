#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_texts.hpp"
#include "support/fake_board.hpp"

// The steps of a caller's run through the door on a fake board, shared by the door's tests.
namespace obc::test {

namespace fs = std::filesystem;

constexpr std::string_view kDown = "\x1b[B";

// The names of what a folder holds.
using Names = std::set<std::string>;

inline Names namesIn(const fs::path& folder) {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A log line without its time: "node 4 caller Sir_Jd kind Coder file Sir_Jd/JD.APP".
inline std::string withoutTime(const std::string& line) {
    return line.size() > 20 ? line.substr(20) : line;
}

// The first row of the caller's screen that holds `text`; -1 for none.
inline int shownRow(FakeBoard& board, std::string_view text) {
    for (int row = 0; row < 30; ++row) {
        if (board.caller().screen().rowText(row).find(text) != std::string::npos) {
            return row;
        }
    }
    return -1;
}

inline std::string dump(FakeBoard& board) {
    std::string rows;
    for (int row = 0; row < 30; ++row) {
        rows += board.caller().screen().rowText(row) + "\n";
    }
    return rows;
}

inline ::testing::AssertionResult reachesCoderForm(FakeBoard& board) {
    if (!board.waitForText(kSelectorRow - 1, kSelectorColumn - 1, kDistroLine)) {
        return ::testing::AssertionFailure() << "no selector";
    }
    board.caller().send(kDown);
    if (!board.waitForText(kSelectorRow - 1, kSelectorColumn - 1, kCoderLine)) {
        return ::testing::AssertionFailure() << "no coder line";
    }
    board.caller().send("\r\0");
    if (!board.waitForText(1, 0, kCoderFormTitle)) {
        return ::testing::AssertionFailure() << "no coder form";
    }
    return ::testing::AssertionSuccess();
}

inline void answerCoderForm(FakeBoard& board, std::string_view initials) {
    for (std::string_view answer :
         std::vector<std::string_view>{"John Doe", "Sir Jd", initials, "C", "asm", "", "", "2 days",
                                       "555-0100", "i code", "fast"}) {
        board.typeLine(answer);
    }
}

}  // namespace obc::test
