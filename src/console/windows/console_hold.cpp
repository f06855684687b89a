#include "console/windows/console_hold.hpp"

#include <atomic>
#include <utility>

namespace obc {
namespace {

// The input mode of the picture: Ctrl-C, Enter and the editing keys arrive as keys; quick edit
// is off, so a click does not freeze the program, and a change of the window is reported.
constexpr DWORD kPictureInputMode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;

// What the control handler and the emergency give-back need: they run on threads of their own
// (the console starts one for each control event), so the state is plain and written before
// the handler can see it.
struct HeldConsole {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE original = INVALID_HANDLE_VALUE;
    HANDLE breakEvent = nullptr;
    DWORD inputMode = 0;
    CONSOLE_SCREEN_BUFFER_INFO originalInfo{};
    std::atomic<bool> taken{false};
    std::atomic<int> ctrlCs{0};
    std::atomic<int> breaks{0};
};
HeldConsole gHeld;

// The window of the buffer found at start, as it was: read back and set again only where it
// moved, with the window's own call, which takes its corners as they are read.
void putWindowBack() {
    CONSOLE_SCREEN_BUFFER_INFO now{};
    if (GetConsoleScreenBufferInfo(gHeld.original, &now) == 0) {
        return;
    }
    const SMALL_RECT& was = gHeld.originalInfo.srWindow;
    if (now.srWindow.Left != was.Left || now.srWindow.Top != was.Top ||
        now.srWindow.Right != was.Right || now.srWindow.Bottom != was.Bottom) {
        (void)SetConsoleWindowInfo(gHeld.original, TRUE, &was);
    }
}

BOOL WINAPI onControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (!gHeld.taken.load()) {
                return FALSE;
            }
            ++(event == CTRL_C_EVENT ? gHeld.ctrlCs : gHeld.breaks);
            (void)SetEvent(gHeld.breakEvent);
            return TRUE;
        default:
            // The window closes, the user logs off, the machine shuts down: the process ends
            // once this returns.
            ConsoleHold::emergencyGiveBack();
            return FALSE;
    }
}

}  // namespace

ConsoleHold::ConsoleHold(HANDLE input, HANDLE original, HANDLE breakEvent) {
    gHeld.input = input;
    gHeld.original = original;
    gHeld.breakEvent = breakEvent;
    (void)GetConsoleMode(input, &gHeld.inputMode);
    (void)GetConsoleScreenBufferInfo(original, &gHeld.originalInfo);
    (void)SetConsoleCtrlHandler(onControl, TRUE);
}

ConsoleHold::~ConsoleHold() {
    giveBack();
    (void)SetConsoleCtrlHandler(onControl, FALSE);
}

void ConsoleHold::take(HANDLE picture) {
    (void)SetConsoleMode(gHeld.input, kPictureInputMode);
    (void)SetConsoleActiveScreenBuffer(picture);
    gHeld.taken.store(true);
}

void ConsoleHold::giveBack() {
    emergencyGiveBack();
}

std::optional<KeyResult> ConsoleHold::takeControlKey() {
    for (auto [count, key] :
         {std::pair{&gHeld.ctrlCs, &key::kCtrlC}, std::pair{&gHeld.breaks, &key::kCtrlBreak}}) {
        int pending = count->load();
        while (pending > 0) {
            if (count->compare_exchange_weak(pending, pending - 1)) {
                return *key;
            }
        }
    }
    return std::nullopt;
}

void ConsoleHold::emergencyGiveBack() noexcept {
    if (!gHeld.taken.exchange(false)) {
        return;
    }
    (void)SetConsoleActiveScreenBuffer(gHeld.original);
    putWindowBack();
    (void)SetConsoleMode(gHeld.input, gHeld.inputMode);
}

}  // namespace obc
