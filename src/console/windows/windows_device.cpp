#include "console/windows/windows_device.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "console/cp437.hpp"
#include "console/palette_write.hpp"
#include "console/windows/console_keys.hpp"

namespace obc {
namespace {

constexpr SHORT kColumns = Screen::kColumns;
constexpr SHORT kRows = Screen::kRows;
// The console's cursor sizes, in percent of the cell: an underline, and the whole cell.
constexpr DWORD kUnderlineCursor = 15;
constexpr DWORD kBlockCursor = 100;
// A poll that finds no key waits this long for one, well under a frame.
constexpr Time kPollWait{4'000};
constexpr DWORD kInputBatch = 64;

HANDLE openConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// Windows Terminal runs its console programs with WT_SESSION in their environment; it shows
// palette sequences, not a buffer's colour table.
bool hostedByTerminal() {
    return GetEnvironmentVariableW(L"WT_SESSION", nullptr, 0) > 0;
}

std::string systemMessage(const char* what) {
    return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

std::unique_ptr<WindowsDevice> WindowsDevice::open() {
    const HANDLE input = openConsole(L"CONIN$");
    if (input == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("no console to run on");
    }
    const HANDLE original = openConsole(L"CONOUT$");
    if (original == INVALID_HANDLE_VALUE) {
        CloseHandle(input);
        throw std::runtime_error("no console to run on");
    }
    return std::make_unique<WindowsDevice>(input, original, hostedByTerminal());
}

WindowsDevice::WindowsDevice(HANDLE input, HANDLE original, bool terminalHost)
    : input_(input),
      original_(original),
      breakEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      terminalHost_(terminalHost),
      hold_(input, original, breakEvent_) {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
}

WindowsDevice::~WindowsDevice() {
    enterTextMode();
    CloseHandle(breakEvent_);
    CloseHandle(original_);
    CloseHandle(input_);
}

void WindowsDevice::enterColourMode() {
    if (picture_ != INVALID_HANDLE_VALUE) {
        return;
    }
    makePictureBuffer();
    palette_ = makePaletteSink();
    hold_.take(picture_);
    placePicture();
    frames_ = FrameClock(now());
    shown_.reset();
}

// A buffer of 80 by 30 cells with the VGA's colours. The window is read back after the size
// is set: consoles differ in whether the window's corners they take are inclusive, and a
// terminal host keeps a window of its own size.
void WindowsDevice::makePictureBuffer() {
    picture_ =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (picture_ == INVALID_HANDLE_VALUE) {
        throw std::runtime_error(systemMessage("the console refused a screen buffer"));
    }
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (GetConsoleScreenBufferInfoEx(picture_, &info) != 0) {
        info.dwSize = {kColumns, kRows};
        info.srWindow = {0, 0, kColumns - 1, kRows - 1};
        info.wAttributes = 0;
        const ColourTable table = colourTableOf(kVgaPalette);
        std::copy(table.begin(), table.end(), std::begin(info.ColorTable));
        (void)SetConsoleScreenBufferInfoEx(picture_, &info);
    }
    CONSOLE_SCREEN_BUFFER_INFO now{};
    const SMALL_RECT wanted{0, 0, kColumns - 1, kRows - 1};
    if (GetConsoleScreenBufferInfo(picture_, &now) != 0 &&
        (now.srWindow.Right - now.srWindow.Left < wanted.Right ||
         now.srWindow.Bottom - now.srWindow.Top < wanted.Bottom)) {
        (void)SetConsoleWindowInfo(picture_, TRUE, &wanted);
    }
    if (terminalHost_) {
        (void)SetConsoleMode(picture_,
                             ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

std::unique_ptr<PaletteSink> WindowsDevice::makePaletteSink() {
    if (terminalHost_) {
        return std::make_unique<TerminalPaletteSink>([this](std::string_view sequence) {
            DWORD written = 0;
            (void)WriteConsoleA(picture_, sequence.data(), static_cast<DWORD>(sequence.size()),
                                &written, nullptr);
        });
    }
    return std::make_unique<ColourTableSink>(
        [this](const ColourTable& table) { return storeColourTable(table); });
}

// Setting the table sets the window too; it is read back first and put back as it was.
bool WindowsDevice::storeColourTable(const ColourTable& table) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (GetConsoleScreenBufferInfoEx(picture_, &info) == 0) {
        return false;
    }
    const SMALL_RECT window = info.srWindow;
    std::copy(table.begin(), table.end(), std::begin(info.ColorTable));
    if (SetConsoleScreenBufferInfoEx(picture_, &info) == 0) {
        return false;
    }
    CONSOLE_SCREEN_BUFFER_INFO now{};
    if (GetConsoleScreenBufferInfo(picture_, &now) != 0 &&
        (now.srWindow.Right != window.Right || now.srWindow.Bottom != window.Bottom)) {
        (void)SetConsoleWindowInfo(picture_, TRUE, &window);
    }
    return true;
}

// The picture stands in the middle of a window larger than it.
void WindowsDevice::placePicture() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(picture_, &info) == 0) {
        origin_ = {0, 0};
        return;
    }
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    origin_.X = static_cast<SHORT>(info.srWindow.Left + std::max(0, (columns - kColumns) / 2));
    origin_.Y = static_cast<SHORT>(info.srWindow.Top + std::max(0, (rows - kRows) / 2));
}

// The window changed its size: the picture is placed anew and drawn there at once.
void WindowsDevice::redrawInNewWindow() {
    if (picture_ == INVALID_HANDLE_VALUE || !shown_) {
        return;
    }
    placePicture();
    const Screen shown = *shown_;
    draw(shown);
    showCursor(shown, cursor_);
}

void WindowsDevice::enterTextMode() {
    if (picture_ == INVALID_HANDLE_VALUE) {
        return;
    }
    if (palette_) {
        palette_->giveBack();
    }
    hold_.giveBack();
    CloseHandle(picture_);
    picture_ = INVALID_HANDLE_VALUE;
    palette_.reset();
    shown_.reset();
}

void WindowsDevice::draw(const Screen& screen) {
    std::array<CHAR_INFO, Screen::kRows * Screen::kColumns> cells{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = screen.cells[i];
        const char32_t glyph = cell.isBlank() ? U' ' : unicodeFromCp437(cell.glyph);
        cells[i].Char.UnicodeChar = static_cast<WCHAR>(glyph);
        cells[i].Attributes = cell.attribute;
    }
    SMALL_RECT region{origin_.X, origin_.Y, static_cast<SHORT>(origin_.X + kColumns - 1),
                      static_cast<SHORT>(origin_.Y + kRows - 1)};
    (void)WriteConsoleOutputW(picture_, cells.data(), {kColumns, kRows}, {0, 0}, &region);
    shown_ = screen;
}

void WindowsDevice::showCursor(const Screen& screen, CursorShape cursor) {
    if (cursor != CursorShape::hidden) {
        const COORD at{static_cast<SHORT>(origin_.X + screen.cursorColumn - 1),
                       static_cast<SHORT>(origin_.Y + screen.cursorRow - 1)};
        (void)SetConsoleCursorPosition(picture_, at);
    }
    if (cursor != cursor_) {
        const CONSOLE_CURSOR_INFO info{
            cursor == CursorShape::insert ? kBlockCursor : kUnderlineCursor,
            cursor != CursorShape::hidden};
        (void)SetConsoleCursorInfo(picture_, &info);
        cursor_ = cursor;
    }
}

void WindowsDevice::present(const Screen& screen, CursorShape cursor) {
    if (picture_ == INVALID_HANDLE_VALUE) {
        return;
    }
    if (!shown_ || shown_->cells != screen.cells) {
        draw(screen);
    }
    palette_->write(screen.palette);
    showCursor(screen, cursor);
}

// Each palette write is a frame of its own at the next slot of the 60 Hz clock; keys typed
// meanwhile are taken as they arrive.
void WindowsDevice::presentPalette(const Screen& screen, int /*attribute*/) {
    if (picture_ == INVALID_HANDLE_VALUE) {
        return;
    }
    const Screen* before = shown_ ? &*shown_ : nullptr;
    showPaletteWrite(before, screen, [&](const Screen& frame) {
        palette_->write(frame.palette);
        if (!shown_ || shown_->cells != frame.cells) {
            draw(frame);
        }
        shown_->palette = frame.palette;
        const Time slot = frames_.nextSlot(now());
        while (now() < slot) {
            (void)waitForInput(slot);
        }
    });
}

// Processed output makes BEL a beep that draws nothing.
void WindowsDevice::beep() {
    DWORD written = 0;
    const HANDLE target = picture_ != INVALID_HANDLE_VALUE ? picture_ : original_;
    (void)WriteConsoleW(target, L"\a", 1, &written, nullptr);
}

Time WindowsDevice::now() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const long long elapsed = counter.QuadPart - start_.QuadPart;
    const long long perSecond = frequency_.QuadPart;
    return Time{elapsed / perSecond * 1'000'000 + elapsed % perSecond * 1'000'000 / perSecond};
}

void WindowsDevice::takeInput() {
    std::array<INPUT_RECORD, kInputBatch> records{};
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input_, &waiting) != 0 && waiting > 0) {
        DWORD read = 0;
        if (ReadConsoleInputW(input_, records.data(), kInputBatch, &read) == 0 || read == 0) {
            return;
        }
        const Time at = now();
        for (DWORD i = 0; i < read; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                redrawInNewWindow();
                continue;
            }
            if (record.EventType != KEY_EVENT) {
                continue;
            }
            const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
            const ConsoleKey key =
                pcKeyFromRecord({k.bKeyDown != 0, k.wVirtualKeyCode,
                                 static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
            const int times = std::max<int>(1, k.wRepeatCount);
            for (int n = 0; n < times; ++n) {
                switch (key.kind) {
                    case ConsoleKey::Kind::key:
                    case ConsoleKey::Kind::keyDown:
                        keys_.push_back({key.key, at, false});
                        break;
                    case ConsoleKey::Kind::text:
                        keys_.push_back({key.key, at, true});
                        break;
                    case ConsoleKey::Kind::refused:
                        beep();
                        break;
                    case ConsoleKey::Kind::none:
                        break;
                }
            }
        }
    }
}

bool WindowsDevice::waitForInput(std::optional<Time> deadline) {
    DWORD timeout = INFINITE;
    if (deadline) {
        const Time left = *deadline - now();
        timeout = left <= Time{0} ? 0 : static_cast<DWORD>((left.count() + 999) / 1000);
    }
    const std::array<HANDLE, 2> handles{input_, breakEvent_};
    const DWORD woke = WaitForMultipleObjects(2, handles.data(), FALSE, timeout);
    while (auto control = ConsoleHold::takeControlKey()) {
        keys_.push_back({std::move(*control), now(), false});
    }
    if (woke == WAIT_OBJECT_0) {
        takeInput();
    } else if (woke == WAIT_FAILED) {
        throw std::runtime_error(systemMessage("the console's input failed"));
    }
    return !keys_.empty();
}

std::optional<KeyEvent> WindowsDevice::takeEvent() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    KeyEvent event = std::move(keys_.front());
    keys_.pop_front();
    return event;
}

std::optional<KeyEvent> WindowsDevice::nextEvent(std::optional<Time> deadline) {
    takeInput();
    while (keys_.empty()) {
        if (deadline && now() >= *deadline) {
            return std::nullopt;
        }
        (void)waitForInput(deadline);
    }
    return takeEvent();
}

std::optional<KeyEvent> WindowsDevice::pollEvent() {
    takeInput();
    if (keys_.empty()) {
        (void)waitForInput(now() + kPollWait);
    }
    return takeEvent();
}

}  // namespace obc
