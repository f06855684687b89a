#include "console/event_queue.hpp"

#include <algorithm>
#include <utility>

namespace obc {

std::optional<KeyEvent> EventQueue::next(std::optional<Time> deadline) {
    for (;;) {
        if (auto event = take()) {
            return event;
        }
        const bool due = deadline && input_.now() >= *deadline;
        input_.pump(due ? input_.now() : deadline);  // once due, only what is there already is read
        if (auto event = take()) {
            return event;
        }
        if (due) {
            return std::nullopt;
        }
    }
}

std::optional<KeyEvent> EventQueue::poll() {
    auto event = take();
    if (!event) {
        input_.pump(input_.now() + pollWait_);
        event = take();
    }
    pollWait_ = event ? kFirstPollWait : std::min(2 * pollWait_, kLongestPollWait);
    return event;
}

void EventQueue::push(const KeyEvent& event) {
    const std::size_t length = event.key.size();
    if (runs_.empty() || runs_.back().at != event.at || runs_.back().length != length ||
        runs_.back().text != event.text) {
        runs_.push_back({event.at, length, event.text, 0});
    }
    ++runs_.back().count;
    // A byte at a time: the deque's one-byte steps are all the code its ranges would bring in.
    for (const char byte : event.key) {
        keys_.push_back(byte);
    }
}

std::optional<KeyEvent> EventQueue::take() {
    if (held_ || runs_.empty()) {
        return std::nullopt;
    }
    Run& run = runs_.front();
    KeyEvent event{KeyResult(run.length, '\0'), run.at, run.text};
    for (char& byte : event.key) {
        byte = keys_.front();
        keys_.pop_front();
    }
    if (--run.count == 0) {
        runs_.pop_front();
    }
    return event;
}

}  // namespace obc
