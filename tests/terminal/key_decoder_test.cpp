#include <optional>
#include <string>
#include <vector>

#include "key_decoder_cases.hpp"
#include "key_decoder_fixture.hpp"

namespace obc::test {
namespace {

std::string show(std::string_view bytes) {
    std::string shown;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        shown += b >= 0x20 && b < 0x7F ? std::string(1, c) : "<" + std::to_string(b) + ">";
    }
    return shown;
}

// Every case gives the same whole, byte by byte, and cut in two at every offset.
TEST(KeyDecoderTest, EveryFormDecodesHoweverItIsSplit) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(show(c.bytes));
        const bool awaited = c.whileAnswerAwaited;
        EXPECT_EQ(describe(decodeInPieces(c.bytes, {}, awaited)), c.expected) << "whole";
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < c.bytes.size(); ++i) {
            everyByte.push_back(i);
            EXPECT_EQ(describe(decodeInPieces(c.bytes, {i}, awaited)), c.expected)
                << "cut at " << i;
        }
        EXPECT_EQ(describe(decodeInPieces(c.bytes, everyByte, awaited)), c.expected)
            << "byte by byte";
    }
}

// Pieces of input that arrive at given times.
struct Timed {
    Time at;
    std::string_view bytes;
};

struct TimedCase {
    const char* what;
    std::vector<Timed> pieces;
    std::vector<std::string> expected;
    std::optional<Time> answerAwaitedUntil = std::nullopt;
};

constexpr Time ms(int n) {
    return Time{n * 1'000};
}

TEST(KeyDecoderTest, TimeDecidesWhatAnEscBelongsTo) {
    const TimedCase cases[] = {
        {"ESC, then [A too late", {{ms(0), "\x1b"}, {ms(30), "[A"}}, {"^[", "[", "A"}},
        {"ESC, then [A at the timeout", {{ms(0), "\x1b"}, {ms(25), "[A"}}, {"^[", "[", "A"}},
        {"ESC, then [A in time", {{ms(0), "\x1b"}, {ms(24), "[A"}}, {"x72"}},
        {"ESC [, then A much later", {{ms(0), "\x1b["}, {ms(400), "A"}}, {"x72"}},
        {"ESC [, then A too late", {{ms(0), "\x1b["}, {ms(500), "A"}}, {"A"}},
        {"ESC, then a too late", {{ms(0), "\x1b"}, {ms(30), "a"}}, {"^[", "a"}},
        {"ESC, then a in time", {{ms(0), "\x1b"}, {ms(10), "a"}}, {"x30"}},
        {"ESC ESC, then [A", {{ms(0), "\x1b\x1b"}, {ms(30), "[A"}}, {"^[", "^[", "[", "A"}},
        {"a half character, then the rest", {{ms(0), "\xc3"}, {ms(300), "\xa9"}}, {"#130"}},
        {"a half character, then nothing more",
         {{ms(0), "\xc3"}, {ms(600), "a"}},
         {"refused", "a"}},
        {"a half OSC string, then keys",
         {{ms(0), "\x1b]11;rgb:"}, {ms(600), "ab"}},
         {"a", "b"},
         kLater},
        {"an OSC string split after its introducer",
         {{ms(0), "\x1b]"}, {ms(10), "11;rgb:0/0/0\x07"}, {ms(20), "a"}},
         {"a"},
         kLater},
        {"Alt-] and Alt-P alone while an answer is awaited, then typing",
         {{ms(0), "\x1b]"}, {ms(30), "ab\x1bP"}, {ms(60), "c"}},
         {"x27", "a", "b", "x25", "c"},
         kLater},
        {"the cursor's style in a DECRQSS answer, by either validity flag",
         {{ms(0), "\x1bP1$r2 q\x1b\\\x1bP0$r6 q\x1b\\a"}},
         {"style 2", "style 6", "a"},
         kLater},
        {"DECRQSS answers with no style, one out of range and another setting's",
         {{ms(0), "\x1bP0$r\x1b\\\x1bP1$r7 q\x1b\\\x1bP1$r0;1m\x1b\\\x1bP1$r2 q2 q\x1b\\a"}},
         {"a"},
         kLater},
        {"a string once the answer is no longer awaited",
         {{ms(0), "\x1bPa"}, {ms(100), "\x1bPb\x1b\\c"}},
         {"x25", "b", "x43", "c"},
         ms(100)},
        {"a paste that is never closed",
         {{ms(0), "\x1b[200~a\x03"}, {ms(600), "\x03"}},
         {"a", "^C"}},
        {"a paste that goes on slowly",
         {{ms(0), "\x1b[200~a"}, {ms(400), "\x03"}, {ms(800), "b\x1b[201~\x03"}},
         {"a", "b", "^C"}},
    };
    for (const auto& c : cases) {
        KeyDecoder decoder;
        if (c.answerAwaitedUntil) {
            decoder.awaitAnswer(*c.answerAwaitedUntil);
        }
        std::vector<DecodedInput> out;
        for (const auto& piece : c.pieces) {
            decoder.advance(piece.at, out);
            decoder.feed(piece.bytes, piece.at, out);
        }
        decoder.advance(kLater, out);
        EXPECT_EQ(describe(out), c.expected) << c.what;
    }
}

TEST(KeyDecoderTest, DeadlineIsTheEscTimeoutThenTheSequenceTimeout) {
    KeyDecoder decoder;
    std::vector<DecodedInput> out;
    EXPECT_EQ(decoder.deadline(), std::nullopt);
    decoder.feed("\x1b", ms(100), out);
    EXPECT_EQ(decoder.deadline(), ms(125));
    decoder.advance(ms(124), out);
    EXPECT_TRUE(out.empty());
    decoder.advance(ms(125), out);
    ASSERT_EQ(describe(out), std::vector<std::string>{"^["});
    EXPECT_EQ(out[0].at, ms(100));
    EXPECT_EQ(decoder.deadline(), std::nullopt);

    decoder.feed("\x1b[1;", ms(200), out);
    decoder.feed("5", ms(300), out);
    EXPECT_EQ(decoder.deadline(), ms(300) + KeyDecoder::kSequenceTimeout);
    decoder.feed("A", ms(301), out);
    EXPECT_EQ(decoder.deadline(), std::nullopt);
    ASSERT_EQ(describe(out), (std::vector<std::string>{"^[", "x141"}));
    EXPECT_EQ(out[1].at, ms(200));  // the arrival of its first byte
}

TEST(KeyDecoderTest, EachResultCarriesTheArrivalOfItsFirstByte) {
    KeyDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed("x\xe2", ms(5), out);
    decoder.feed("\x96\x88\x1b", ms(6), out);
    decoder.feed("O", ms(7), out);
    decoder.feed("P\x1b", ms(8), out);
    decoder.feed("\x1b", ms(9), out);
    decoder.advance(kLater, out);
    ASSERT_EQ(describe(out), (std::vector<std::string>{"x", "#219", "x59", "^[", "^["}));
    const Time expected[] = {ms(5), ms(5), ms(6), ms(8), ms(9)};
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].at, expected[i]) << i;
    }
}

}  // namespace
}  // namespace obc::test
