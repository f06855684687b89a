#include "console/terminal/hold/terminal_hold.hpp"

#include <span>
#include <string_view>

#include "console/terminal/hold/signal_watch.hpp"
#include "console/terminal/output/escape_codes.hpp"
#include "console/terminal/output/renderer.hpp"

namespace obc {
namespace {

// Each change taking the terminal makes, with its undo. Setup goes in this order; the undo goes
// in the reverse one.
struct ModeStep {
    std::string_view enter;
    std::string_view undo;
    bool cursor = false;  // the step whose undo gives the cursor back
};

std::string resizeRequest(TerminalSize size) {
    return escape::windowSizeRequest(size.rows, size.columns);
}

}  // namespace

TerminalHold::TerminalHold(int fd, const std::optional<termios>& found,
                           const TerminalProfile& profile)
    : fd_(fd), found_(found), profile_(profile), restore_(fd) {}

bool TerminalHold::take(std::string& out) {
    if (found_) {
        restore_.recordModes(*found_);
    }
    if (!retakeModes()) {
        return false;
    }
    const std::string cursor = cursorUndo();
    const ModeStep steps[] = {
        {escape::kAltScreenOn, escape::kAltScreenOff},
        {escape::kHideCursor, cursor, true},
        {"", escape::kAttributesOff},  // the renderer sets colours from here on
        {escape::kPasteOn, escape::kPasteOff},
    };
    const ModeStep callerSteps[] = {
        {"", escape::kHomeAndErase},
        {escape::kHideCursor, escape::kShowCursor},
        {"", escape::kAttributesOff},
    };
    // The plain mode changes nothing on the terminal but its modes.
    const auto taken = profile_.plain         ? std::span<const ModeStep>()
                       : profile_.boardCaller ? std::span<const ModeStep>(callerSteps)
                                              : std::span<const ModeStep>(steps);
    for (const ModeStep& step : taken) {
        const std::size_t recorded = restore_.recordBytes(step.undo);
        if (step.cursor) {
            cursorStep_ = recorded;
        }
        out += step.enter;
    }
    held_ = true;
    if (protocolOffered_) {
        pushProtocol(out);
    }
    return true;
}

// The plain mode writes its own CR LF at each line's end: the terminal adds no CR of its own.
bool TerminalHold::retakeModes() {
    if (!found_) {
        return true;
    }
    termios modes = rawModes(*found_);
    if (profile_.plain) {
        modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    }
    return applyModes(fd_, modes);
}

void TerminalHold::giveBack(bool hurried) {
    restore_.undoAll(hurried ? SignalWatch::writeHurried : SignalWatch::writeOut);
    released();
}

void TerminalHold::abandon() {
    restore_.forget();
    released();
}

void TerminalHold::released() {
    held_ = false;
    cursorStep_.reset();
    paletteWritten_ = false;
    protocolPushed_ = false;
    sizeChanged_ = false;
}

void TerminalHold::paletteWritesBegin() {
    if (held_ && !paletteWritten_) {
        restore_.recordBytes(escape::kPaletteReset);
        paletteWritten_ = true;
    }
}

// The Linux console is not asked its cursor's style: it knows no DCS strings, and would print
// the query's text.
bool TerminalHold::askProtocol(std::string& out) {
    if (queried_ || profile_.boardCaller || profile_.plain) {
        return false;
    }
    queried_ = true;
    out += profile_.colours == ColourModel::linuxConsole ? escape::kProtocolQuery
                                                         : escape::kProtocolAndCursorStyleQuery;
    return true;
}

void TerminalHold::cursorStyleFound(char style) {
    cursorStyle_ = style;
    if (cursorStep_) {
        restore_.rewriteBytes(*cursorStep_, cursorUndo());
    }
}

std::string TerminalHold::cursorUndo() const {
    return std::string(escape::kShowCursor) + rendererRestore(profile_, cursorStyle_);
}

void TerminalHold::protocolOffered(std::string& out) {
    protocolOffered_ = true;
    if (held_ && !protocolPushed_) {
        pushProtocol(out);
    }
}

void TerminalHold::pushProtocol(std::string& out) {
    restore_.recordBytes(escape::kProtocolPop);
    out += escape::keyboardProtocolPush(kProtocolFlags);
    protocolPushed_ = true;
}

void TerminalHold::askToGrow(TerminalSize size, std::string& out) {
    if (!profile_.showsGrow || profile_.plain) {
        return;
    }
    askedToGrowFrom_ = size;
    out += resizeRequest({Screen::kRows, Screen::kColumns});
}

void TerminalHold::sizeIs(TerminalSize size) {
    if (askedToGrowFrom_ && !sizeChanged_ && size != *askedToGrowFrom_) {
        sizeChanged_ = true;
        restore_.recordBytes(resizeRequest(*askedToGrowFrom_));
    }
}

}  // namespace obc
