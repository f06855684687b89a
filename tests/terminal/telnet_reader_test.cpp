#include "console/terminal/input/telnet_reader.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace obc {
namespace {

struct TelnetCase {
    const char* name;
    friend void PrintTo(const TelnetCase& c, std::ostream* os) { *os << c.name; }
    std::string received;
    std::string data;
    std::string replies;
};

class TelnetReading : public ::testing::TestWithParam<TelnetCase> {};

// Every case read whole, and again split at every place, as reads may cut it.
TEST_P(TelnetReading, TakesOutTheDataAndAnswers) {
    const TelnetCase& c = GetParam();
    for (std::size_t split = 0; split <= c.received.size(); ++split) {
        TelnetReader reader;
        std::string data;
        std::string replies;
        reader.read(std::string_view(c.received).substr(0, split), data, replies);
        reader.read(std::string_view(c.received).substr(split), data, replies);
        EXPECT_EQ(data, c.data) << "split at " << split;
        EXPECT_EQ(replies, c.replies) << "split at " << split;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetReading,
    ::testing::Values(
        TelnetCase{"PlainTyping", "jd\x1b[A", "jd\x1b[A", ""},
        TelnetCase{"EnterAsCrLfCrNulOrCr", std::string("a\r\nb\r\0c\rd", 9), "a\rb\rc\rd", ""},
        TelnetCase{"CrCrLf", "\r\r\n", "\r\r", ""},
        TelnetCase{"DoubledIacIsByte255", "x\xff\xffy", "x\xffy", ""},
        TelnetCase{"OurOptionsAgreedGetNoAnswer", "\xff\xfd\x01\xff\xfd\x03j", "j", ""},
        TelnetCase{"TheirSgaAcceptedOnce", "\xff\xfb\x03\xff\xfb\x03", "", "\xff\xfd\x03"},
        TelnetCase{"OtherOptionsRefused", "\xff\xfd\x1f\xff\xfb\x18\xff\xfb\x1f", "",
                   "\xff\xfc\x1f\xff\xfe\x18\xff\xfe\x1f"},
        TelnetCase{"DontEchoTurnsItOffOnce", "\xff\xfe\x01\xff\xfe\x01", "", "\xff\xfc\x01"},
        TelnetCase{"RefusalsOfWhatIsOffNeedNoAnswer", "\xff\xfc\x18\xff\xfe\x1f", "", ""},
        TelnetCase{"SubnegotiationSwallowed",
                   std::string("a\xff\xfa\x1f\x00\x50\xff\xff\x00\x18\xff\xf0"
                               "b",
                               13),
                   "ab", ""},
        TelnetCase{"OtherCommandsSwallowed",
                   "a\xff\xf1"
                   "b\xff\xf6"
                   "c\xff\xf9",
                   "abc", ""},
        TelnetCase{"IacAfterCr", "\r\xff\xff", "\r\xff", ""}));

TEST(TelnetData, DoublesEveryByte255) {
    std::string out;
    appendTelnetData(std::string_view("\xff"
                                      "a\xff\xff",
                                      4),
                     out);
    EXPECT_EQ(out, std::string("\xff\xff"
                               "a\xff\xff\xff\xff"));
    EXPECT_EQ(TelnetReader::offer(), std::string("\xff\xfb\x01\xff\xfb\x03"));
}

// Replies waiting for a caller who does not read keep one for each option of each side, the
// latest: a flood of one request leaves one refusal, and a change asked back and forth leaves
// only the answer to the last request.
TEST(TelnetReplies, WaitingRepliesAreCoalesced) {
    std::string waiting;
    for (int i = 0; i < 1000; ++i) {
        coalesceReplies("\xff\xfc\x63", waiting);
    }
    EXPECT_EQ(waiting, "\xff\xfc\x63");
    coalesceReplies("\xff\xfe\x63\xff\xfc\x01\xff\xfb\x01", waiting);
    EXPECT_EQ(waiting, "\xff\xfc\x63\xff\xfe\x63\xff\xfb\x01");
}

}  // namespace
}  // namespace obc
