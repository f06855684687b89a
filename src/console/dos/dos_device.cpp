#include "console/dos/dos_device.hpp"

#include "console/dos/bios_keys.hpp"
#include "dosrt/dos_calls.hpp"
#include "dosrt/fatal_end.hpp"
#include "dosrt/interrupt_vectors.hpp"

namespace obc {
namespace {

constexpr std::uint16_t kTickCount = 0x006C;
constexpr std::uint16_t kShiftFlags = 0x0017;
constexpr std::int64_t kTicksPerDay = 0x1800B0;

// The one device of the process, for the emergency restore of a fatal end.
TextMode modeToRestore;

// int 16h function 11h: is a key waiting (ZF clear)? Function 10h then takes it.
bool keyWaiting() {
    std::uint32_t ax = 0x1100;
    bool none = false;
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "memory", "cc");
    return !none;
}

std::uint16_t readKeyWord() {
    return dosrt::bios<0x16>(0x1000).ax;
}

std::uint8_t modifiersDown() {
    return dosrt::farByte(dosrt::kBiosData, kShiftFlags) & kModifierBits;
}

}  // namespace

DosDevice::DosDevice() {
    startMode_ = TextMode::current();
    modeToRestore = startMode_;
    dosrt::takeInterrupts();
    dosrt::setEmergencyRestore(&DosDevice::restoreMachine);
    lastTicks_ = dosrt::farLong(dosrt::kBiosData, kTickCount);
    modifiers_ = modifiersDown();
}

DosDevice::~DosDevice() {
    enterTextMode();
    dosrt::giveBackInterrupts();
    dosrt::setEmergencyRestore(nullptr);
}

void DosDevice::restoreMachine() {
    modeToRestore.restore();
    dosrt::giveBackInterrupts();
}

void DosDevice::enterColourMode() {
    display_.start();
    colourMode_ = true;
}

// Setting the mode found at start clears the screen and puts the normal colours back.
void DosDevice::enterTextMode() {
    if (colourMode_) {
        startMode_.restore();
        colourMode_ = false;
    }
}

void DosDevice::present(const Screen& screen, CursorShape cursor) {
    if (colourMode_) {
        display_.show(screen, cursor);
    }
}

void DosDevice::presentPalette(const Screen& screen, int attribute) {
    if (colourMode_) {
        display_.showPaletteEntry(screen, attribute);
    }
}

// The BIOS teletype beeps for BEL in every mode and draws nothing.
void DosDevice::beep() {
    (void)dosrt::bios<0x10>(0x0E07);
}

// The tick count as microseconds since midnight of the first day, counting on past midnight
// (the BIOS sets it back to 0 then). Every reading is later than the one before, so that keys
// taken from the buffer before a reading are older than it.
Time DosDevice::clock() {
    const std::uint32_t ticks = dosrt::farLong(dosrt::kBiosData, kTickCount);
    if (ticks < lastTicks_) {
        midnights_ += kTicksPerDay;
    }
    lastTicks_ = ticks;
    const Time at = ticksDuration(midnights_ + ticks);
    lastTime_ = at > lastTime_ ? at : lastTime_ + Time{1};
    return lastTime_;
}

void DosDevice::takeWaitingKeys(Time at) {
    while (keyWaiting()) {
        keys_.push_back(keyFromBios(readKeyWord(), at));
    }
}

// Keys already typed are taken first, stamped before the time returned.
Time DosDevice::now() {
    takeWaitingKeys(clock());
    return clock();
}

std::optional<KeyEvent> DosDevice::takeEvent() {
    if (keys_.empty()) {
        takeWaitingKeys(clock());
    }
    if (!keys_.empty()) {
        KeyEvent event = std::move(keys_.front());
        keys_.pop_front();
        return event;
    }
    const std::uint8_t modifiers = modifiersDown();
    const bool wentDown = modifierWentDown(modifiers_, modifiers);
    modifiers_ = modifiers;
    if (wentDown) {
        return KeyEvent{{}, clock(), false};
    }
    return std::nullopt;
}

std::optional<KeyEvent> DosDevice::nextEvent(std::optional<Time> deadline) {
    for (;;) {
        if (auto event = takeEvent()) {
            return event;
        }
        if (deadline && clock() >= *deadline) {
            return std::nullopt;
        }
        // The keyboard and the clock both interrupt: a key wakes the wait at once.
        dosrt::idle();
    }
}

std::optional<KeyEvent> DosDevice::pollEvent() {
    return takeEvent();
}

void DosDevice::endProgram(int status) {
    enterTextMode();
    dosrt::giveBackInterrupts();
    dosrt::setEmergencyRestore(nullptr);
    dosrt::exitProcess(static_cast<std::uint8_t>(status));
}

}  // namespace obc
