#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/program_texts.hpp"
#include "support/counting_pty.hpp"

namespace obc::test {
namespace {

std::vector<std::string> environmentWith(const std::string& term) {
    return {"TERM=" + term, "LANG=C.UTF-8", "PATH=/usr/local/bin:/usr/bin:/bin",
            "HOME=/nonexistent"};
}

// On a 65535 by 65535 terminal, and through a storm of resizes between huge and small sizes, the
// program sends what the picture needs, not what the terminal's size would, and Esc still ends
// it: with an erase that paints black (xterm) and with one that does not (GNU screen's TERM).
TEST(HugeTerminal, OutputFollowsThePictureNotTheTerminal) {
    for (const char* term : {"xterm-256color", "screen"}) {
        SCOPED_TRACE(term);
        CountingPty pty(65535, 65535, environmentWith(term));
        ASSERT_TRUE(pty.waitFor(words(kDistroLine))) << pty.bytes() << " bytes sent";
        pty.waitForQuiet(200ms);
        // The title's fades send about 12 kB; one screenful of blanks would be 4 GB.
        EXPECT_LE(pty.bytes(), 128u * 1024u);

        pty.mark();
        const int sizes[][2] = {{65535, 65535}, {40, 100}, {65535, 1}, {1, 65535}, {30, 80}};
        for (int storm = 0; storm < 10; ++storm) {
            for (const auto& size : sizes) {
                pty.resize(size[0], size[1]);
            }
        }
        pty.resize(65535, 65535);
        pty.waitForQuiet(300ms);
        EXPECT_LE(pty.bytesSinceMark(), 51u * 64u * 1024u) << "at most 64 kB a resize";

        pty.mark();
        pty.press("\x1b");
        EXPECT_TRUE(pty.waitFor(words(kAbortNotice)));
        const auto status = pty.waitForEnd();
        ASSERT_TRUE(status) << "still running after Esc";
        EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    }
}

}  // namespace
}  // namespace obc::test
