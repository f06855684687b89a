#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/palette.hpp"
#include "console/windows/console_colours.hpp"

namespace obc {

// Where the console's palette writes go: the screen buffer's colour table in the classic
// console, palette sequences in a terminal that runs the console (Windows Terminal). The device
// hands over the whole palette with every picture; only what changed is written.
class PaletteSink {
public:
    virtual ~PaletteSink() = default;
    virtual void write(const Palette& palette) = 0;
    // Gives the display its own colours back, where they are not the screen buffer's own.
    virtual void giveBack() = 0;
};

// The classic console: the whole table goes to the buffer (SetConsoleScreenBufferInfoEx) when
// it differs from the one written last. `store` makes the call; a false from it is a console
// that refused the table, and the next write tries again.
class ColourTableSink final : public PaletteSink {
public:
    using Store = std::function<bool(const ColourTable&)>;
    explicit ColourTableSink(Store store) : store_(std::move(store)) {}

    void write(const Palette& palette) override;
    void giveBack() override {}  // the table belongs to the program's own buffer

private:
    Store store_;
    std::optional<ColourTable> written_;
};

// Virtual terminal mode: each entry that differs from what the terminal shows as OSC 4 (all 16
// at the first write, since the terminal's own colours are not the VGA's), and the terminal's
// own palette back (OSC 104) at the end. `send` writes the sequences to the console.
class TerminalPaletteSink final : public PaletteSink {
public:
    using Send = std::function<void(std::string_view)>;
    explicit TerminalPaletteSink(Send send) : send_(std::move(send)) {}

    void write(const Palette& palette) override;
    void giveBack() override;

private:
    Send send_;
    std::optional<Palette> written_;
};

}  // namespace obc
