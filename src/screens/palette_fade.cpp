#include "screens/palette_fade.hpp"

#include <cstdint>

namespace obc {

void PaletteFade::setLevel(int level) {
    // Red L, green 0, blue 0: the palette value is the level itself.
    console_.setPaletteEntry(fadeAttribute, static_cast<std::uint32_t>(level));
}

void PaletteFade::rampUp(std::initializer_list<FadeText> texts) {
    for (int level = 1; level <= kTopLevel; ++level) {
        setLevel(level);
        for (const FadeText& text : texts) {
            console_.moveCursor(text.row, text.column);
            console_.writeLine(text.text);
        }
    }
}

void PaletteFade::rampDown() {
    for (int step = 1; step <= kTopLevel; ++step) {
        setLevel(kTopLevel - step);
    }
}

}  // namespace obc
