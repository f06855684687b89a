#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_checks.hpp"
#include "e2e/program_texts.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

SessionOptions inLocale(const std::string& lang, const std::string& term,
                        bool cp437Terminal = false) {
    SessionOptions options;
    options.environment = {"TERM=" + term, "LANG=" + lang, "PATH=/usr/local/bin:/usr/bin:/bin",
                           "HOME=/nonexistent"};
    options.cp437Terminal = cp437Terminal;
    return options;
}

// A Coder run to its file, with `name` typed as the applicant's name (bytes as the terminal
// sends them). The file's first lines are returned.
std::string coderRun(PtySession& session, std::string_view name) {
    EXPECT_TRUE(waitsToShowSelector(session));
    session.press(keys::kDown);
    session.press(keys::kEnter);
    EXPECT_TRUE(waitsToShow(session, 2, 1, kCoderFormTitle));
    session.press(name);
    session.press(keys::kEnter);
    for (std::string_view answer : {"a", "Zx", "C", "", "", "", "a week", "", "r1", "r2"}) {
        session.type(answer);
        session.press(keys::kEnter);
    }
    EXPECT_TRUE(waitsToShow(session, 8, 19, "ZX.APP"));
    session.press(" ");
    const auto status = session.waitForEnd();
    EXPECT_TRUE(status && status->exited() && status->exitCode() == 0);
    EXPECT_EQ(leftChanged(session), "");
    return readFile(session.workingDirectory() / "ZX.APP");
}

std::size_t bytesAbove127(std::string_view bytes) {
    return static_cast<std::size_t>(std::count_if(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
}

bool hasC1Byte(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 && b < 0xA0;
    });
}

// In the C locale the frames are drawn with the terminal's line drawing and nothing beyond
// ASCII is sent; a typed byte above 127 is no character there and beeps.
TEST(CharacterSets, CLocaleDrawsWithLineDrawingAndSendsOnlyAscii) {
    PtySession session(inLocale("C", "xterm-256color"));
    const std::string file = coderRun(session, "n\xE9");
    EXPECT_EQ(bytesAbove127(session.output()), 0u);
    // The selector's frame: a bar of blocks (xterm's line drawing has no solid block, so its
    // checkerboard) around a box of lines.
    EXPECT_NE(session.output().find("\x1b(0aaaaaaaaaa"), std::string::npos);
    EXPECT_NE(session.output().find("alqqqqqqqqqq"), std::string::npos);
    EXPECT_NE(session.output().find('\a'), std::string::npos) << "the refused byte beeps";
    EXPECT_TRUE(file.starts_with("aPPLYiNG FoR CoDeR\r\n")) << file;
    EXPECT_NE(file.find("NAME        :  n\r\n"), std::string::npos) << file;
}

// In a Latin-1 locale its letters go out as Latin-1 bytes and are read back as code page 437:
// é is byte 233 on the terminal and byte 130 in the file.
TEST(CharacterSets, Latin1LocaleSendsAndReadsLatin1Letters) {
    PtySession session(inLocale("xx_YY.ISO-8859-1", "xterm-256color"));
    const std::string file = coderRun(session, "n\xE9");
    EXPECT_FALSE(hasC1Byte(session.output()));
    EXPECT_NE(session.output().find("n\xE9"), std::string::npos) << "the echo of the name";
    EXPECT_NE(session.output().find("\x1b(0"), std::string::npos);
    EXPECT_NE(file.find("NAME        :  n\x82\r\n"), std::string::npos) << file;
}

// A PC's terminal (TERM=pcansi) outside a UTF-8 locale gets code page 437 both ways: the
// picture read back through a code page 437 decoder is the picture.
TEST(CharacterSets, CodePage437TerminalGetsItsOwnBytes) {
    PtySession session(inLocale("C", "pcansi", true));
    const std::string file = coderRun(session, "n\x82");
    EXPECT_EQ(session.output().find("\xE2\x94"), std::string::npos) << "no UTF-8 box glyph";
    EXPECT_NE(session.output().find("\xDA\xC4\xC4\xC4"), std::string::npos);
    EXPECT_NE(file.find("NAME        :  n\x82\r\n"), std::string::npos) << file;
}

}  // namespace
}  // namespace obc::test
