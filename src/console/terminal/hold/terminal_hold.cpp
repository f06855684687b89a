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
    const std::string cursor =
        std::string(escape::kShowCursor) + std::string(rendererRestore(profile_));
    const ModeStep steps[] = {
        {escape::kAltScreenOn, escape::kAltScreenOff},
        {escape::kHideCursor, cursor},
        {"", escape::kAttributesOff},  // the renderer sets colours from here on
        {escape::kPasteOn, escape::kPasteOff},
    };
    const ModeStep callerSteps[] = {
        {"", escape::kHomeAndErase},
        {escape::kHideCursor, escape::kShowCursor},
        {"", escape::kAttributesOff},
    };
    for (const ModeStep& step : profile_.boardCaller ? std::span<const ModeStep>(callerSteps)
                                                     : std::span<const ModeStep>(steps)) {
        restore_.recordBytes(step.undo);
        out += step.enter;
    }
    held_ = true;
    if (protocolOffered_) {
        pushProtocol(out);
    }
    return true;
}

bool TerminalHold::retakeModes() {
    return !found_ || applyModes(fd_, rawModes(*found_));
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

bool TerminalHold::askProtocol(std::string& out) {
    if (queried_ || profile_.boardCaller) {
        return false;
    }
    queried_ = true;
    out += escape::kProtocolQuery;
    return true;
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
    if (profile_.colours == ColourModel::linuxConsole || profile_.boardCaller) {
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
