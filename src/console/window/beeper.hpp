#pragma once

#include <SDL2/SDL_audio.h>

namespace obc {

// The beep: a short square wave on the sound device, opened on the first beep. Opening is done
// with standard error closed for the moment, since the sound libraries print lines there when
// the machine has no sound card.
class Beeper {
public:
    Beeper() = default;
    ~Beeper();
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;

    // Plays the beep; false when no sound device opens (the caller shows it otherwise).
    bool beep();

private:
    bool open();

    bool tried_ = false;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
};

}  // namespace obc
