#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "console/device.hpp"
#include "console/dos/text_mode.hpp"
#include "console/dos/vga_display.hpp"

namespace obc {

// The console on the machine itself, under DOS: the picture in mode 12h, keys from the BIOS
// keyboard buffer (int 16h), the time from the BIOS tick count (0040:006Ch, 18.2 a second), the
// beep through the BIOS. It takes over Ctrl-Break, Ctrl-C and the critical error handler while
// it lives, and gives them and the screen mode found at start, with its rows and font, back at
// every end, a fatal one of the runtime included.
class DosDevice final : public Device {
public:
    DosDevice();
    ~DosDevice() override;
    DosDevice(const DosDevice&) = delete;
    DosDevice& operator=(const DosDevice&) = delete;

    void enterColourMode() override;
    void enterTextMode() override;
    void present(const Screen& screen, CursorShape cursor) override;
    void presentPalette(const Screen& screen, int attribute) override;
    void beep() override;
    Time now() override;
    std::optional<KeyEvent> nextEvent(std::optional<Time> deadline) override;
    std::optional<KeyEvent> pollEvent() override;
    // Gives the machine back as it was found and ends the process through DOS.
    [[noreturn]] void endProgram(int status) override;

private:
    static void restoreMachine();
    Time clock();
    void takeWaitingKeys(Time at);
    std::optional<KeyEvent> takeEvent();

    TextMode startMode_;  // the video mode found at start
    bool colourMode_ = false;
    VgaDisplay display_;
    std::deque<KeyEvent> keys_;  // keys taken from the BIOS buffer, not yet handed on
    std::uint32_t lastTicks_ = 0;
    std::int64_t midnights_ = 0;  // ticks of the days passed since the start
    Time lastTime_{};
    std::uint8_t modifiers_ = 0;  // the modifier keys down at the last look
};

}  // namespace obc
