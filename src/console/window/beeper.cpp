#include "console/window/beeper.hpp"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace obc {
namespace {

constexpr int kRate = 44100;
constexpr int kPitch = 880;  // Hz
constexpr int kLengthMs = 150;
constexpr std::int16_t kLevel = 4000;  // of 32767: a beep, not a blast

// Runs `work` with standard error on /dev/null, and gives it back afterwards.
template <typename Work>
auto withStandardErrorQuiet(Work work) {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) {
        ::dup2(null, STDERR_FILENO);
    }
    auto result = work();
    if (saved >= 0 && null >= 0) {
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
    }
    if (null >= 0) {
        ::close(null);
    }
    if (saved >= 0) {
        ::close(saved);
    }
    return result;
}

}  // namespace

Beeper::~Beeper() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (tried_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool Beeper::open() {
    tried_ = true;
    return withStandardErrorQuiet([this] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = kRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 1024;
        SDL_AudioSpec got{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            return false;
        }
        rate_ = got.freq;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    });
}

bool Beeper::beep() {
    if (!tried_ && !open()) {
        return false;
    }
    if (device_ == 0) {
        return false;
    }
    // A beep that comes while the last one still plays is not queued behind it.
    if (SDL_GetQueuedAudioSize(device_) > 0) {
        return true;
    }
    const int count = rate_ * kLengthMs / 1000;
    const int halfWave = rate_ / (2 * kPitch);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        samples[static_cast<std::size_t>(i)] = (i / halfWave) % 2 == 0 ? kLevel : -kLevel;
    }
    return SDL_QueueAudio(device_, samples.data(),
                          static_cast<Uint32>(samples.size() * sizeof samples[0])) == 0;
}

}  // namespace obc
