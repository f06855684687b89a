#pragma once

#include <termios.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace obc {

// The undo of every change made to a terminal, recorded when the change is made and undone in
// reverse order, once. A copy is kept ready for a crash: the bytes to write and the modes to set,
// prebuilt, so that emergencyRestore() needs nothing but write() and tcsetattr().
class TerminalRestore {
public:
    explicit TerminalRestore(int fd);
    ~TerminalRestore();
    TerminalRestore(const TerminalRestore&) = delete;
    TerminalRestore& operator=(const TerminalRestore&) = delete;

    // The terminal's modes are about to change from `found`.
    void recordModes(const termios& found);
    // The terminal is about to be sent something that `undo` takes back; returns the step's
    // place, for rewriteBytes. Throws std::length_error, recording nothing, when the undo of all
    // recorded would not fit in the room kept for the crash restore (512 bytes).
    std::size_t recordBytes(std::string_view undo);
    // The undo of a step recorded by recordBytes becomes `undo` (more is known now of what the
    // change took away). Throws std::length_error, changing nothing, where it would not fit.
    void rewriteBytes(std::size_t step, std::string_view undo);
    // How the undo's bytes are written to the terminal's descriptor.
    using Write = bool (*)(int fd, std::string_view bytes);

    // Takes back every recorded change, the latest first, and forgets them. Errors are not
    // reported: a terminal that went away cannot be given anything back.
    void undoAll(Write write);
    // Forgets every recorded change without undoing it, the crash restore's copy too.
    void forget();

private:
    struct Step {
        std::string bytes;             // to write, or
        std::optional<termios> modes;  // to set
    };
    void publish() const;
    // Throws std::length_error where the bytes of every step, with `more`, would not fit.
    void checkRoom(std::size_t more) const;

    int fd_;
    std::vector<Step> steps_;
};

// Writes the prebuilt restore of the live TerminalRestore with write() and tcsetattr(): for
// signal handlers and std::terminate. The bytes begin with a CAN, which ends a control sequence
// that an interrupted write left open. The bytes wait only a moment for a terminal that does not
// read; the modes are set whatever became of them. Async-signal-safe; does its work once per
// process.
void emergencyRestore() noexcept;

}  // namespace obc
