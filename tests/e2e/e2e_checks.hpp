#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/program_texts.hpp"
#include "support/pty_session.hpp"

namespace obc::test {

inline SessionOptions terminalOfSize(int rows, int columns) {
    SessionOptions options;
    options.rows = rows;
    options.columns = columns;
    return options;
}

// Waits for a text of the picture at its row and column; on failure says what the screen shows.
inline ::testing::AssertionResult waitsToShow(PtySession& session, int pictureRow,
                                              int pictureColumn, std::string_view text) {
    const PicturePlace place = PicturePlace::in(session.rows(), session.columns());
    if (session.waitForText(place.row(pictureRow), place.column(pictureColumn), text)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "\"" << text << "\" did not appear at row " << pictureRow << ", column "
           << pictureColumn << " of the picture; the screen shows\n"
           << session.screenDump();
}

inline ::testing::AssertionResult waitsToShowSelector(PtySession& session,
                                                      std::string_view line = kDistroLine) {
    return waitsToShow(session, kSelectorRow, kSelectorColumn, line);
}

// Empty when the terminal was given back whole; otherwise each thing left changed, one a line.
inline std::string leftChanged(const PtySession& session) {
    std::string all;
    for (const std::string& change : session.terminalLeftChanged()) {
        all += change + "\n";
    }
    return all;
}

}  // namespace obc::test
