#include "console/terminal/hold/terminal_restore.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/terminal/hold/tty_modes.hpp"
#include "process/fd_io.hpp"

namespace obc {
namespace {

// How long the emergency restore's bytes wait for the terminal to take them.
constexpr int kEmergencyPatience = 50;
// CAN: ends any control sequence that a write cut short left open on the terminal, so that the
// restore's own sequences are read from their start.
constexpr char kCancel = '\x18';
constexpr std::size_t kEmergencyRoom = 512;

// What a crash handler writes and sets: a copy of the live undo steps, bytes in undo order after
// a CAN, and the modes found. Global, as the signal watch's state is, because a signal handler
// cannot reach an object.
struct Emergency {
    std::atomic<bool> ready{false};  // false while the copy is being rewritten
    std::atomic<int> fd{-1};
    std::array<char, kEmergencyRoom> bytes{};
    std::atomic<std::size_t> length{0};
    termios modes{};
    std::atomic<bool> hasModes{false};
    std::atomic_flag done = ATOMIC_FLAG_INIT;
};

Emergency gEmergency;

}  // namespace

TerminalRestore::TerminalRestore(int fd) : fd_(fd) {
    publish();
}

TerminalRestore::~TerminalRestore() {
    undoAll(writeAll);
    if (gEmergency.fd.load() == fd_) {
        gEmergency.ready.store(false);
        gEmergency.fd.store(-1);
    }
}

void TerminalRestore::recordModes(const termios& found) {
    steps_.push_back({{}, found});
    publish();
}

std::size_t TerminalRestore::recordBytes(std::string_view undo) {
    checkRoom(undo.size());
    steps_.push_back({std::string(undo), std::nullopt});
    publish();
    return steps_.size() - 1;
}

void TerminalRestore::rewriteBytes(std::size_t step, std::string_view undo) {
    std::string& bytes = steps_.at(step).bytes;
    checkRoom(undo.size() - std::min(undo.size(), bytes.size()));
    bytes = undo;
    publish();
}

void TerminalRestore::checkRoom(std::size_t more) const {
    std::size_t length = 1 + more;  // the CAN in front
    for (const Step& step : steps_) {
        length += step.bytes.size();
    }
    if (length > kEmergencyRoom) {
        throw std::length_error("the terminal's restore would need " + std::to_string(length) +
                                " bytes, more than the " + std::to_string(kEmergencyRoom) +
                                " kept for a crash");
    }
}

void TerminalRestore::undoAll(Write write) {
    std::string bytes;
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        bytes += step->bytes;
        if (step->modes) {
            (void)write(fd_, bytes);
            bytes.clear();
            (void)applyModes(fd_, *step->modes);
        }
    }
    if (!bytes.empty()) {
        (void)write(fd_, bytes);
    }
    steps_.clear();
    publish();
}

void TerminalRestore::forget() {
    steps_.clear();
    publish();
}

// The modes step is the first one recorded, so writing every byte first and setting the modes
// last keeps the reverse order.
void TerminalRestore::publish() const {
    gEmergency.ready.store(false);
    gEmergency.bytes[0] = kCancel;
    std::size_t length = 1;
    bool hasModes = false;
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        // Fits: recordBytes refuses a step that would not.
        std::memcpy(gEmergency.bytes.data() + length, step->bytes.data(), step->bytes.size());
        length += step->bytes.size();
        if (step->modes) {
            gEmergency.modes = *step->modes;
            hasModes = true;
        }
    }
    gEmergency.length.store(length);
    gEmergency.hasModes.store(hasModes);
    gEmergency.fd.store(fd_);
    gEmergency.ready.store(true);
}

void emergencyRestore() noexcept {
    if (!gEmergency.ready.load() || gEmergency.done.test_and_set()) {
        return;
    }
    const int fd = gEmergency.fd.load();
    (void)writeWithin(fd, std::string_view(gEmergency.bytes.data(), gEmergency.length.load()),
                      kEmergencyPatience);
    if (gEmergency.hasModes.load()) {
        (void)applyModes(fd, gEmergency.modes);
    }
}

}  // namespace obc
