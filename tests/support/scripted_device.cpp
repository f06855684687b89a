#include "support/scripted_device.hpp"

#include <algorithm>
#include <cassert>

namespace obc::test {

void ScriptedDevice::key(KeyResult key, Time at) {
    assert(at >= lastScripted_ && "scripted keys must come in time order");
    lastScripted_ = at;
    script_.push_back({std::move(key), at});
}

void ScriptedDevice::keys(std::initializer_list<KeyResult> keys, Time at) {
    for (const auto& k : keys) {
        key(k, at);
    }
}

void ScriptedDevice::text(std::string_view text, Time at) {
    for (char c : text) {
        key(KeyResult(1, c), at);
        script_.back().text = true;
    }
}

void ScriptedDevice::keyDown(Time at) {
    key(KeyResult{}, at);
}

const Screen& ScriptedDevice::lastPicture() const {
    if (pictures_.empty()) {
        throw std::logic_error("no picture was shown");
    }
    return pictures_.back().screen;
}

void ScriptedDevice::clearRecords() {
    paletteWrites_.clear();
    pictures_.clear();
    beeps_ = 0;
}

void ScriptedDevice::enterColourMode() {
    ++colourModeEntries_;
    colourMode_ = true;
}

void ScriptedDevice::enterTextMode() {
    ++textModeEntries_;
    colourMode_ = false;
}

void ScriptedDevice::present(const Screen& screen, CursorShape cursor) {
    pictures_.push_back({screen, cursor, now_});
}

void ScriptedDevice::presentPalette(const Screen& screen, int attribute) {
    paletteWrites_.push_back(
        {attribute, screen.palette[static_cast<std::size_t>(attribute)], now_});
    pictures_.push_back({screen, CursorShape::hidden, now_});
    now_ += kFrame;
}

std::optional<KeyEvent> ScriptedDevice::nextEvent(std::optional<Time> deadline) {
    if (script_.empty() && !deadline) {
        throw ScriptExhausted{};
    }
    if (script_.empty() || (deadline && script_.front().at > *deadline)) {
        now_ = std::max(now_, *deadline);
        return std::nullopt;
    }
    KeyEvent event = std::move(script_.front());
    script_.pop_front();
    now_ = std::max(now_, event.at);
    return event;
}

std::optional<KeyEvent> ScriptedDevice::pollEvent() {
    if (script_.empty()) {
        throw ScriptExhausted{};
    }
    return nextEvent(now_ + kPollStep);
}

}  // namespace obc::test
