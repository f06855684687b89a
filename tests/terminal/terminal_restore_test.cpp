#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "console/terminal/hold/terminal_restore.hpp"

namespace obc::test {
namespace {

// A pipe standing for the terminal: what the restore writes is read back from it.
class TerminalRestoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe2(fds_, O_NONBLOCK), 0); }
    void TearDown() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    std::string written() {
        std::string bytes;
        char buffer[1024];
        ssize_t got = 0;
        while ((got = ::read(fds_[0], buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }
    int fds_[2] = {-1, -1};
};

// The crash restore: a CAN ends whatever sequence a cut write left open, then the undo steps,
// the latest first.
TEST_F(TerminalRestoreTest, EmergencyRestoreCancelsFirstThenUndoesTheLatestFirst) {
    TerminalRestore restore(fds_[1]);
    restore.recordBytes("\x1b[?1049l");
    restore.recordBytes("\x1b[?25h");
    emergencyRestore();
    EXPECT_EQ(written(), "\x18\x1b[?25h\x1b[?1049l");
    restore.forget();
}

// An undo that would not fit in the 512 bytes kept for a crash is refused when it is recorded,
// never cut short there; what was recorded before stays.
TEST_F(TerminalRestoreTest, AnUndoThatWouldNotFitIsRefusedWhenRecorded) {
    TerminalRestore restore(fds_[1]);
    restore.recordBytes(std::string(500, 'a'));
    restore.recordBytes(std::string(11, 'b'));  // 1 + 500 + 11: just fits
    EXPECT_THROW(restore.recordBytes("c"), std::length_error);
    restore.undoAll([](int fd, std::string_view bytes) {
        return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    });
    EXPECT_EQ(written(), std::string(11, 'b') + std::string(500, 'a'));
}

// A step's undo rewritten (the cursor's style learnt after the step was recorded) stays in its
// place in the order; one that would not fit is refused and the old undo stays.
TEST_F(TerminalRestoreTest, ARewrittenUndoKeepsItsPlaceAndMustFit) {
    TerminalRestore restore(fds_[1]);
    restore.recordBytes("\x1b[?1049l");
    const std::size_t cursor = restore.recordBytes("\x1b[?25h\x1b[0 q");
    restore.recordBytes(std::string(480, 'a'));
    restore.rewriteBytes(cursor, "\x1b[?25h\x1b[2 q");
    EXPECT_THROW(restore.rewriteBytes(cursor, std::string(40, 'c')), std::length_error);
    restore.undoAll([](int fd, std::string_view bytes) {
        return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    });
    EXPECT_EQ(written(), std::string(480, 'a') + "\x1b[?25h\x1b[2 q\x1b[?1049l");
}

}  // namespace
}  // namespace obc::test
