#pragma once

#include <optional>

#include "console/device.hpp"
#include "console/unwinding_device.hpp"

namespace obc {

// A door's run ran out of time: the caller's time on the board, or the time allowed without a
// key. Thrown from the device's waits, so that the run unwinds from wherever it waited.
struct DoorLimitReached {
    enum class Limit { time, idle } limit;
};

// The caller's limits around the device of a door: its waits end at the time the board gives the
// caller, and when no key has come for the idle time, by DoorLimitReached. Everything else is
// passed to the device but the end of the program, which unwinds (UnwindingDevice) instead of
// taking the wrapped device's own way out.
class LimitedDevice : public UnwindingDevice {
public:
    struct Limits {
        std::optional<Time> timeLeft;  // from now; nothing: no limit
        std::optional<Time> idle;      // nothing: no limit
    };

    LimitedDevice(Device& device, Limits limits);

    void enterColourMode() override { device_.enterColourMode(); }
    void enterTextMode() override { device_.enterTextMode(); }
    void present(const Screen& screen, CursorShape cursor) override;
    void presentPalette(const Screen& screen, int attribute) override;
    void beep() override { device_.beep(); }
    Time now() override { return device_.now(); }
    std::optional<KeyEvent> nextEvent(std::optional<Time> deadline) override;
    std::optional<KeyEvent> pollEvent() override;

    // The earlier of the two limits, on the device's clock; nothing when there are none. Also
    // what a write to the caller may wait for at most.
    std::optional<Time> nextLimit() const;
    // Throws DoorLimitReached when a limit has passed.
    void checkLimits();

private:
    std::optional<KeyEvent> seen(std::optional<KeyEvent> event);

    Device& device_;
    std::optional<Time> endsAt_;
    std::optional<Time> idle_;
    Time lastKey_;  // the last key's arrival, or the start
};

}  // namespace obc
