#include "console/windows/palette_sink.hpp"

namespace obc {

void ColourTableSink::write(const Palette& palette) {
    const ColourTable table = colourTableOf(palette);
    if (written_ == table) {
        return;
    }
    if (store_(table)) {
        written_ = table;
    } else {
        written_.reset();
    }
}

void TerminalPaletteSink::write(const Palette& palette) {
    std::string sequences;
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        const auto i = static_cast<std::size_t>(entry);
        if (!written_ || (*written_)[i] != palette[i]) {
            sequences += terminalPaletteWrite(palette, entry);
        }
    }
    if (!sequences.empty()) {
        send_(sequences);
    }
    written_ = palette;
}

void TerminalPaletteSink::giveBack() {
    if (written_) {
        send_(kTerminalPaletteReset);
        written_.reset();
    }
}

}  // namespace obc
