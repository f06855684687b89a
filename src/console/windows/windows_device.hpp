#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>

#include "console/frame_clock.hpp"
#include "console/unwinding_device.hpp"
#include "console/windows/console_hold.hpp"
#include "console/windows/palette_sink.hpp"

namespace obc {

// The Windows console: the 80 by 30 picture in a screen buffer of its own, code page 437 glyphs
// written through the wide API with the PC attribute as the console's, keys from the console's
// input records, the time from the performance counter. Palette writes go to the buffer's
// colour table, or as palette sequences where Windows Terminal hosts the console (it shows no
// colour table). The console is given back at every end (ConsoleHold).
class WindowsDevice final : public UnwindingDevice {
public:
    // The console of this process, opened by name (CONIN$, CONOUT$) so that the standard
    // streams stay free for the report. Throws std::runtime_error when there is none.
    static std::unique_ptr<WindowsDevice> open();

    WindowsDevice(HANDLE input, HANDLE original, bool terminalHost);
    ~WindowsDevice() override;
    WindowsDevice(const WindowsDevice&) = delete;
    WindowsDevice& operator=(const WindowsDevice&) = delete;

    void enterColourMode() override;
    void enterTextMode() override;
    void present(const Screen& screen, CursorShape cursor) override;
    void presentPalette(const Screen& screen, int attribute) override;
    void beep() override;
    Time now() override;
    std::optional<KeyEvent> nextEvent(std::optional<Time> deadline) override;
    std::optional<KeyEvent> pollEvent() override;

private:
    void makePictureBuffer();
    void placePicture();
    void redrawInNewWindow();
    void draw(const Screen& screen);
    void showCursor(const Screen& screen, CursorShape cursor);
    std::unique_ptr<PaletteSink> makePaletteSink();
    bool storeColourTable(const ColourTable& table);
    // Takes the input that is waiting, or that arrives until `deadline`; true when a key came.
    bool waitForInput(std::optional<Time> deadline);
    void takeInput();
    std::optional<KeyEvent> takeEvent();

    HANDLE input_;
    HANDLE original_;
    HANDLE breakEvent_;
    HANDLE picture_ = INVALID_HANDLE_VALUE;
    bool terminalHost_;
    ConsoleHold hold_;
    std::unique_ptr<PaletteSink> palette_;
    LARGE_INTEGER start_{};
    LARGE_INTEGER frequency_{};
    FrameClock frames_{Time{0}};
    std::deque<KeyEvent> keys_;
    std::optional<Screen> shown_;
    CursorShape cursor_ = CursorShape::hidden;
    COORD origin_{0, 0};  // where the picture's top left cell is in the buffer
};

}  // namespace obc
