#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_checks.hpp"
#include "support/read_file.hpp"

namespace obc::test {
namespace {

// The plain mode as a screen reader meets it: every byte the program sends to the terminal, line
// by line. The answers are typed only once their label has been told, as a listener would.

// The title and the selector, told the same in every run.
constexpr std::string_view kTitle =
    "oBSiDiAN CouRieRS PReSeNT\r\n"
    "oBSiDiAN iN '96!\r\n"
    "oBSiDiAN Couriers Application Generator!\r\n"
    "aPPLY FoR DiSTRo\r\n"
    "uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL\r\n"
    "eSC KeY To ABoRT!\r\n";

constexpr std::string_view kClosing =
    "CoDeD bY oBSiDiAN CouRieRS 1996\r\n"
    "oBSiDiAN CouRieRS PReSeNT\r\n"
    "SeND DiS aPP To oNe oF THe HQ, oR To SiLeNT SToRM oR CRiMSON WaRDeN, aSaP!\r\n"
    "oR uPLoaD iT To vELVeT RoaDS @ 555-555-0142\r\n";

// One thing the applicant does: wait until the output ends with `told`, then press `keys`.
struct Step {
    std::string_view told;
    std::string_view keys;
};

struct PlainRun {
    const char* name;
    friend void PrintTo(const PlainRun& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    std::vector<Step> steps;
    std::string transcript;  // after the title
    std::string fileName;
    std::string fileStart;
};

std::string tail(const std::string& output, std::size_t bytes) {
    return output.size() > bytes ? output.substr(output.size() - bytes) : output;
}

// Plays the steps; false (with the output so far) when one was not told in time.
::testing::AssertionResult played(PtySession& session, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (!session.waitUntil([&] { return session.output().ends_with(step.told); })) {
            return ::testing::AssertionFailure()
                   << "not told: \"" << step.told << "\"; the output ends with\n"
                   << tail(session.output(), 400);
        }
        session.press(step.keys);
    }
    return ::testing::AssertionSuccess();
}

// Only text and the four controls of a line (CR, LF), an echo (BS) and a beep (BEL).
std::string controlBytesIn(std::string_view output) {
    std::string found;
    for (std::size_t at = 0; at < output.size(); ++at) {
        const auto byte = static_cast<unsigned char>(output[at]);
        if (byte < 32 && byte != '\r' && byte != '\n' && byte != '\b' && byte != '\a') {
            found += "byte " + std::to_string(byte) + " at " + std::to_string(at) + "\n";
        }
    }
    return found;
}

class PlainMode : public ::testing::TestWithParam<PlainRun> {};

TEST_P(PlainMode, TellsTheWholeRunLineByLine) {
    const PlainRun& c = GetParam();
    SessionOptions options;
    options.separateOutputStreams = true;
    options.environment = c.environment;
    options.arguments = c.arguments;
    PtySession session(options);
    ASSERT_TRUE(played(session, c.steps));
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running; the output ends with\n" << tail(session.output(), 400);
    EXPECT_TRUE(status->exited() && status->exitCode() == 0) << status->describe();
    EXPECT_EQ(session.output(), std::string(kTitle) + c.transcript);
    EXPECT_EQ(controlBytesIn(session.output()), "");
    EXPECT_EQ(session.modesLeftChanged(), std::vector<std::string>{});
    EXPECT_EQ(session.standardOutput(), "obc-appgen: application saved as " + c.fileName + "\n");
    const std::string content = readFile(session.workingDirectory() / c.fileName);
    EXPECT_TRUE(content.starts_with(c.fileStart)) << content;
}

const std::vector<std::string> kDumbUtf8 = {"TERM=dumb", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
const std::vector<std::string> kXtermAscii = {"TERM=xterm-256color", "LANG=C",
                                              "PATH=/usr/bin:/bin"};

// Down with the cursor key, in a terminal that cannot place the cursor; each label told before
// its answer, the four languages under one label, the empty answers as empty lines.
const PlainRun kCoderRun{
    "CoderOnADumbTerminal",
    kDumbUtf8,
    {},
    {{"eSC KeY To ABoRT!\r\n", "\x1b[B"},
     {"aPPLY FoR CoDeR\r\n", "\r"},
     {"Name:\r\n", "n\r"},
     {"Alias:\r\n", "a\r"},
     {"max 8 char.)\r\n", "Zx\r"},
     {"program in:\r\n", "C\r"},
     {"program in:\r\n", "\r"},
     {"program in:\r\n", "\r"},
     {"program in:\r\n", "\r"},
     {"for a BBS:\r\n", "a week\r"},
     {"neccessary:\r\n", "\r"},
     {"COURiERS?\r\n", "r1\r"},
     {"COURiERS?\r\n", "r2\r"},
     {"ZX.APP\r\n", " "}},
    "aPPLY FoR CoDeR\r\n"
    "Coder Infoform\r\n"
    "Name:\r\n"
    "Alias:\r\n"
    "Initials:\r\n"
    "(for filename\r\n"
    "max 8 char.)\r\n"
    "Language(s) you\r\n"
    "program in:\r\n"
    "Length it would\r\n"
    "take you to code\r\n"
    "a small intro\r\n"
    "for a BBS:\r\n"
    "Phone #, where we\r\n"
    "can reach u if\r\n"
    "neccessary:\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "Coder Infoform\r\n"
    "Name:\r\n"
    "n\r\n"
    "Alias:\r\n"
    "a\r\n"
    "Initials:\r\n"
    "(for filename\r\n"
    "max 8 char.)\r\n"
    "Zx\r\n"
    "Language(s) you\r\n"
    "program in:\r\n"
    "C\r\n"
    "Language(s) you\r\n"
    "program in:\r\n"
    "\r\n"
    "Language(s) you\r\n"
    "program in:\r\n"
    "\r\n"
    "Language(s) you\r\n"
    "program in:\r\n"
    "\r\n"
    "Length it would\r\n"
    "take you to code\r\n"
    "a small intro\r\n"
    "for a BBS:\r\n"
    "a week\r\n"
    "Phone #, where we\r\n"
    "can reach u if\r\n"
    "neccessary:\r\n"
    "\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "r1\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "r2\r\n" +
        std::string(kClosing) + "THe aPP FiLe iS,  ZX.APP\r\n",
    "ZX.APP",
    "aPPLYiNG FoR CoDeR\r\n--------------------------------------\r\n\r\nNAME        :  n\r\n"};

// Chosen with --plain on a terminal that could draw the picture; the name edited: a character
// rubbed out (BS, blank, BS), the cursor moved left (BS) and a character typed over.
const PlainRun kDistroRun{
    "DistroWithPlainAndEditing",
    {},
    {"--plain"},
    {{"eSC KeY To ABoRT!\r\n", "\r"},
     {"Name:\r\n", "Jox\x7f"},
     {"\b \b", "\x1b[D"},
     {"x\b \b\b", "e\r"},
     {"Alias:\r\n", "\r"},
     {"max 8 char.)\r\n", "jd\r"},
     {"Address:\r\n", "1 Road\r"},
     {"Address:\r\n", "\r"},
     {"Address:\r\n", "\r"},
     {"neccessary:\r\n", "555\r"},
     {"BBS Name:\r\n", "Board\r"},
     {"Primary BBS #:\r\n", "\r"},
     {"in joining oBC Net?\r\n", "yes\r"},
     {"COURiERS?\r\n", "\r"},
     {"COURiERS?\r\n", "\r"},
     {"JD.APP\r\n", " "}},
    "Distro Infoform\r\n"
    "Name:\r\n"
    "Alias:\r\n"
    "Initials:\r\n"
    "(for filename\r\n"
    "max 8 char.)\r\n"
    "Your Current Mailing\r\n"
    "Address:\r\n"
    "Phone #, where we\r\n"
    "can reach u if\r\n"
    "neccessary:\r\n"
    "BBS Name:\r\n"
    "Primary BBS #:\r\n"
    "Would u b interested\r\n"
    "in joining oBC Net?\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "Distro Infoform\r\n"
    "Name:\r\n"
    "Jox\b \b\be\r\n"
    "Alias:\r\n"
    "\r\n"
    "Initials:\r\n"
    "(for filename\r\n"
    "max 8 char.)\r\n"
    "jd\r\n"
    "Your Current Mailing\r\n"
    "Address:\r\n"
    "1 Road\r\n"
    "Your Current Mailing\r\n"
    "Address:\r\n"
    "\r\n"
    "Your Current Mailing\r\n"
    "Address:\r\n"
    "\r\n"
    "Phone #, where we\r\n"
    "can reach u if\r\n"
    "neccessary:\r\n"
    "555\r\n"
    "BBS Name:\r\n"
    "Board\r\n"
    "Primary BBS #:\r\n"
    "\r\n"
    "Would u b interested\r\n"
    "in joining oBC Net?\r\n"
    "yes\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "\r\n" +
        std::string(kClosing) + "THe aPP FiLe iS,  JD.APP\r\n",
    "JD.APP",
    "aPPLYiNG FoR DiSTRo\r\n--------------------------------------\r\n\r\nNAME        :  Je\r\n"};

// The selector moved with the keys a plain terminal has (Backspace to the previous kind, which
// is Courier, and Space and back with -), in the C locale's ASCII.
const PlainRun kCourierRun{
    "CourierWithPlainKeysInAscii",
    kXtermAscii,
    {"--plain"},
    {{"eSC KeY To ABoRT!\r\n", "\x7f"},
     {"aPPLY FoR CouRieR PoSiTioN\r\n", " "},
     {"aPPLY FoR DiSTRo\r\n", "-"},
     {"aPPLY FoR CouRieR PoSiTioN\r\n", "\r"},
     {"Name:\r\n", "Sir n\r"},
     {"Alias:\r\n", "a\r"},
     {"max 8 char.)\r\n", "longinitials\r"},
     {"Address:\r\n", "\r"},
     {"Address:\r\n", "\r"},
     {"Address:\r\n", "\r"},
     {"neccessary:\r\n", "\r"},
     {"Couriering:\r\n", "yes\r"},
     {"COURiERS?\r\n", "fast\r"},
     {"COURiERS?\r\n", "\r"},
     {"LONGINIT.APP\r\n", " "}},
    "aPPLY FoR CouRieR PoSiTioN\r\n"
    "aPPLY FoR DiSTRo\r\n"
    "aPPLY FoR CouRieR PoSiTioN\r\n"
    "Courier Infoform\r\n"
    "Name:\r\n"
    "Alias:\r\n"
    "Initials:\r\n"
    "(for filename\r\n"
    "max 8 char.)\r\n"
    "Your Current Mailing\r\n"
    "Address:\r\n"
    "Phone #, where we\r\n"
    "can reach u if\r\n"
    "neccessary:\r\n"
    "Can u do Long Dist.\r\n"
    "Couriering:\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "Courier Infoform\r\n"
    "Name:\r\n"
    "Sir n\r\n"
    "Alias:\r\n"
    "a\r\n"
    "Initials:\r\n"
    "(for filename\r\n"
    "max 8 char.)\r\n"
    "longinitials\r\n"
    "Your Current Mailing\r\n"
    "Address:\r\n"
    "\r\n"
    "Your Current Mailing\r\n"
    "Address:\r\n"
    "\r\n"
    "Your Current Mailing\r\n"
    "Address:\r\n"
    "\r\n"
    "Phone #, where we\r\n"
    "can reach u if\r\n"
    "neccessary:\r\n"
    "\r\n"
    "Can u do Long Dist.\r\n"
    "Couriering:\r\n"
    "yes\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "fast\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "\r\n" +
        std::string(kClosing) + "THe aPP FiLe iS,  LONGINIT.APP\r\n",
    "LONGINIT.APP",
    "aPPLYiNG FoR CouRieR\r\n--------------------------------------\r\n\r\nNAME        :  Sir "
    "n\r\n"};

INSTANTIATE_TEST_SUITE_P(Kind, PlainMode, ::testing::Values(kCoderRun, kDistroRun, kCourierRun),
                         [](const ::testing::TestParamInfo<PlainRun>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace obc::test
