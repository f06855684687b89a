#pragma once

#include <memory>
#include <stdexcept>

#include "console/device.hpp"

namespace obc {

// There is no controlling terminal to run on.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The device of the program: the controlling terminal (/dev/tty), in raw mode on its alternate
// screen while in colour mode, and given back exactly as found at every end.
class TerminalDevice : public Device {
public:
    // Opens /dev/tty and arms the restore for signals and crashes. Throws TerminalUnavailable.
    static std::unique_ptr<TerminalDevice> open();
    ~TerminalDevice() override = default;
};

}  // namespace obc
