#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "key_decoder_cases.hpp"
#include "key_decoder_fixture.hpp"

namespace obc::test {
namespace {

constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

// The extended keys the console can be given: NUL and one of these scan codes (0 is Ctrl-Break).
const std::set<int> kScanCodes = [] {
    std::set<int> codes = {0,   1,   3,   14,  15,  26,  27,  28,  39,  40,  41,  43,  71,
                           72,  73,  75,  77,  79,  80,  81,  82,  83,  132, 141, 145, 146,
                           147, 148, 151, 152, 153, 155, 157, 159, 160, 161, 162, 163, 165};
    const std::pair<int, int> ranges[] = {{16, 25},  {30, 38},   {44, 53},   {59, 68},
                                          {84, 113}, {115, 119}, {120, 131}, {133, 140}};
    for (auto [from, to] : ranges) {
        for (int c = from; c <= to; ++c) {
            codes.insert(c);
        }
    }
    return codes;
}();

bool isDefinedResult(const DecodedInput& input) {
    const std::string& k = input.key;
    switch (input.kind) {
        case Kind::keyDown:
        case Kind::refused:
        case Kind::suspend:
        case Kind::paletteSettable:
            return k.empty();
        case Kind::cursorPosition:
            return false;  // only from a board caller's terminal
        case Kind::cursorStyle:
            return k.size() == 1 && k[0] >= '0' && k[0] <= '6';
        case Kind::keyboardProtocol:
            return !k.empty() &&
                   std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
        case Kind::text:
            return k.size() == 1 && k[0] != '\0';
        case Kind::key:
            break;
    }
    if (k.size() == 1) {
        return k[0] != '\0';
    }
    return k.size() == 2 && k[0] == '\0' && kScanCodes.count(static_cast<unsigned char>(k[1])) == 1;
}

// Feeds a stream in random pieces with random gaps of at most `maxGap`, checking on the way that
// every result is one the console defines, arrived no later than now, and that results come in
// the order of their arrival and the deadline always lies ahead.
std::vector<DecodedInput> feedRandomly(KeyDecoder& decoder, std::string_view stream,
                                       std::mt19937& random, Time maxGap, Time& now) {
    std::vector<DecodedInput> out;
    std::uniform_int_distribution<std::size_t> pieceLength(1, 16);
    std::uniform_int_distribution<long> gap(0, maxGap.count());
    for (std::size_t from = 0; from < stream.size();) {
        const std::size_t length = std::min(pieceLength(random), stream.size() - from);
        const std::size_t before = out.size();
        decoder.feed(stream.substr(from, length), now, out);
        from += length;
        for (std::size_t i = before; i < out.size(); ++i) {
            EXPECT_TRUE(isDefinedResult(out[i])) << describe(out[i]);
            EXPECT_LE(out[i].at, now);
            EXPECT_TRUE(i == 0 || out[i - 1].at <= out[i].at);
        }
        if (const auto due = decoder.deadline()) {
            EXPECT_GT(*due, now);
        }
        now += Time{gap(random)};
    }
    return out;
}

// Well-formed keys, sequences and text, however cut and timed within the Esc timeout, give
// exactly the results of their parts: no byte of a sequence becomes text, nothing is lost.
TEST(KeyDecoderStreamTest, WellFormedInputGivesExactlyTheResultsOfItsParts) {
    std::vector<const DecoderCase*> parts;
    for (const auto& c : kCases) {
        // A lone ESC would take the next part's first byte; strings need an awaited answer.
        if (c.bytes.back() != '\x1b' && !c.whileAnswerAwaited) {
            parts.push_back(&c);
        }
    }
    const DecoderCase text[] = {{"hello", {"h", "e", "l", "l", "o"}},
                                {"[A~", {"[", "A", "~"}},
                                {"\xc3\x9f\xe2\x96\x88", {"#225", "#219"}},
                                {"O5;", {"O", "5", ";"}}};
    for (const auto& c : text) {
        parts.push_back(&c);
    }
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> pick(0, parts.size() - 1);
        std::string stream;
        std::vector<std::string> expected;
        for (int i = 0; i < 300; ++i) {
            const DecoderCase& part = *parts[pick(random)];
            stream += part.bytes;
            expected.insert(expected.end(), part.expected.begin(), part.expected.end());
        }
        KeyDecoder decoder;
        Time now{0};
        auto out = feedRandomly(decoder, stream, random, KeyDecoder::kEscTimeout - Time{1}, now);
        decoder.advance(kLater, out);
        const auto words = describe(out);
        const auto [got, wanted] =
            std::mismatch(words.begin(), words.end(), expected.begin(), expected.end());
        EXPECT_TRUE(got == words.end() && wanted == expected.end())
            << "first difference at result " << (got - words.begin()) << ": "
            << (got == words.end() ? "(none)" : *got) << " instead of "
            << (wanted == expected.end() ? "(none)" : *wanted);
    }
}

// Any bytes at all, at any pace: only results the console defines, and once input stops the
// decoder is back where it started.
TEST(KeyDecoderStreamTest, AnyBytesGiveOnlyDefinedResultsAndTheDecoderRecovers) {
    const std::string_view favourites = "\x1b\x1b\x1b[[O]P_^X;:?<>$@~u0123456789\x07\\\r\x80\xc3";
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::string stream;
        while (stream.size() < 20'000) {
            switch (random() % 3) {
                case 0:
                    stream += static_cast<char>(random() % 256);
                    break;
                case 1:
                    stream += favourites[random() % favourites.size()];
                    break;
                default: {
                    const std::string_view bytes = kCases[random() % kCases.size()].bytes;
                    const std::size_t from = random() % bytes.size();
                    stream += bytes.substr(from, random() % (bytes.size() - from + 1));
                }
            }
        }
        KeyDecoder decoder;
        if (seed % 2 == 0) {
            decoder.awaitAnswer(kLater);  // strings too, until an answer ends them
        }
        Time now{0};
        feedRandomly(decoder, stream, random, 2 * KeyDecoder::kSequenceTimeout, now);
        std::vector<DecodedInput> out;
        decoder.advance(now + kLater, out);
        EXPECT_EQ(decoder.deadline(), std::nullopt);
        out.clear();
        decoder.feed("\x1b[Az", now + kLater, out);
        EXPECT_EQ(describe(out), (std::vector<std::string>{"x72", "z"}));
    }
}

}  // namespace
}  // namespace obc::test
