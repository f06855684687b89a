#include "console/terminal/hold/signal_watch.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace obc::test {
namespace {

// A second watch would take over the handlers' record of where to write, and the first one's end
// would clear it under the second: it is refused, and the first goes on recording.
TEST(SignalWatchOwner, ASecondWatchIsRefusedAndTheFirstKeepsRecording) {
    SignalWatch first;
    first.watch();
    std::string refusal;
    try {
        SignalWatch second;
    } catch (const std::logic_error& e) {
        refusal = e.what();
    }
    EXPECT_EQ(refusal, "a second SignalWatch: the process's signals are watched already");

    ASSERT_EQ(::raise(SIGWINCH), 0);
    EXPECT_EQ(first.take(), std::vector<int>{SIGWINCH});
    first.unwatch();
}

TEST(SignalWatchOwner, AWatchCanBeMadeAgainOnceTheFirstHasEnded) {
    std::optional<SignalWatch> first;
    first.emplace();
    first.reset();
    SignalWatch again;
    again.watch();
    ASSERT_EQ(::raise(SIGWINCH), 0);
    EXPECT_EQ(again.take(), std::vector<int>{SIGWINCH});
    again.unwatch();
}

}  // namespace
}  // namespace obc::test
