#pragma once

#include <initializer_list>
#include <string_view>

#include "console/console.hpp"

namespace obc {

// A text that a rising ramp draws again after every palette write.
struct FadeText {
    int row;
    int column;
    std::string_view text;
};

// The red ramp of one palette entry: whatever is drawn in attribute 11 rises out of black or sinks
// back into it, without being redrawn. Nothing paces the steps; the console shows each palette
// write as a frame of its own.
class PaletteFade {
public:
    static constexpr int fadeAttribute = 11;
    static constexpr int kTopLevel = 53;  // the brightest red of the ramp, of 63

    explicit PaletteFade(Console& console) : console_(console) {}

    // Levels 1 to 53; after each write the texts are drawn again, in list order, in the current
    // colour.
    void rampUp(std::initializer_list<FadeText> texts = {});
    // Levels 52 down to 0, drawing nothing.
    void rampDown();

private:
    void setLevel(int level);

    Console& console_;
};

}  // namespace obc
