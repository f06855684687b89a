#pragma once

#include "console/ticks.hpp"

namespace obc {

// The slots of a 60 Hz display: start + k * period. A palette write is shown as a frame of its
// own and waits for the next slot, so that a ramp of writes plays at the display's pace.
class FrameClock {
public:
    static constexpr Time kPeriod{16'667};

    explicit constexpr FrameClock(Time start) : start_(start) {}

    // The first slot after `now`. A caller that comes late gets the next slot from now, never a
    // burst of slots that were missed.
    constexpr Time nextSlot(Time now) const {
        if (now < start_) {
            return start_;
        }
        return start_ + ((now - start_) / kPeriod + 1) * kPeriod;
    }

private:
    Time start_;
};

}  // namespace obc
