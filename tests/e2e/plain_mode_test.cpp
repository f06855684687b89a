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

// One thing the applicant does: wait until the output ends with `told` (and `after` more),
// then press `keys`.
struct Step {
    std::string_view told;
    std::string_view keys;
    Millis after{0};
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
        session.idle(step.after);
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

// Down with the cursor key, in a terminal that cannot place the cursor. Each answer on the line
// of its label (the rows of its field on the form, the first field's with the form's title), the
// four languages under one label; an empty answer leaves its label alone on the line.
const PlainRun kCoderRun{
    "CoderOnADumbTerminal",
    kDumbUtf8,
    {},
    {{"eSC KeY To ABoRT!\r\n", "\x1b[B"},
     {"aPPLY FoR CoDeR\r\n", "\r"},
     {"Name:", "n\r"},
     {"Alias:", "a\r"},
     {"max 8 char.)", "Zx\r"},
     {"program in:", "C\r"},
     {"program in:", "\r"},
     {"program in:", "\r"},
     {"program in:", "\r"},
     {"for a BBS:", "a week\r"},
     {"neccessary:", "\r"},
     {"COURiERS?", "r1\r"},
     {"COURiERS?", "r2\r"},
     {"ZX.APP\r\n", " "}},
    "aPPLY FoR CoDeR\r\n"
    "Coder Infoform Name: n\r\n"
    "Alias: a\r\n"
    "Initials: (for filename max 8 char.) Zx\r\n"
    "Language(s) you program in: C\r\n"
    "Language(s) you program in:\r\n"
    "Language(s) you program in:\r\n"
    "Language(s) you program in:\r\n"
    "Length it would take you to code a small intro for a BBS: a week\r\n"
    "Phone #, where we can reach u if neccessary:\r\n"
    "why do u wish to join oBSiDiAN COURiERS? r1\r\n"
    "why do u wish to join oBSiDiAN COURiERS? r2\r\n" +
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
     {"Name:", "Jox\x7f"},
     {"\b \b", "\x1b[D"},
     {"x\b \b\b", "e\r"},
     {"Alias:", "\r"},
     {"max 8 char.)", "jd\r"},
     {"Address:", "1 Road\r"},
     {"Address:", "\r"},
     {"Address:", "\r"},
     {"neccessary:", "555\r"},
     {"BBS Name:", "Board\r"},
     {"Primary BBS #:", "\r"},
     {"in joining oBC Net?", "yes\r"},
     {"COURiERS?", "\r"},
     {"COURiERS?", "\r"},
     {"JD.APP\r\n", " "}},
    "Distro Infoform Name: Jox\b \b\be\r\n"
    "Alias:\r\n"
    "Initials: (for filename max 8 char.) jd\r\n"
    "Your Current Mailing Address: 1 Road\r\n"
    "Your Current Mailing Address:\r\n"
    "Your Current Mailing Address:\r\n"
    "Phone #, where we can reach u if neccessary: 555\r\n"
    "BBS Name: Board\r\n"
    "Primary BBS #:\r\n"
    "Would u b interested in joining oBC Net? yes\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n" +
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
     {"Name:", "Sir n\r"},
     {"Alias:", "a\r"},
     {"max 8 char.)", "longinitials\r"},
     {"Address:", "\r"},
     {"Address:", "\r"},
     {"Address:", "\r"},
     {"neccessary:", "\r"},
     {"Couriering:", "yes\r"},
     {"COURiERS?", "fast\r"},
     {"COURiERS?", "\r"},
     {"LONGINIT.APP\r\n", " "}},
    "aPPLY FoR CouRieR PoSiTioN\r\n"
    "aPPLY FoR DiSTRo\r\n"
    "aPPLY FoR CouRieR PoSiTioN\r\n"
    "Courier Infoform Name: Sir n\r\n"
    "Alias: a\r\n"
    "Initials: (for filename max 8 char.) longinitials\r\n"
    "Your Current Mailing Address:\r\n"
    "Your Current Mailing Address:\r\n"
    "Your Current Mailing Address:\r\n"
    "Phone #, where we can reach u if neccessary:\r\n"
    "Can u do Long Dist. Couriering: yes\r\n"
    "why do u wish to join oBSiDiAN COURiERS? fast\r\n"
    "why do u wish to join oBSiDiAN COURiERS?\r\n" +
        std::string(kClosing) + "THe aPP FiLe iS,  LONGINIT.APP\r\n",
    "LONGINIT.APP",
    "aPPLYiNG FoR CouRieR\r\n--------------------------------------\r\n\r\nNAME        :  Sir "
    "n\r\n"};

INSTANTIATE_TEST_SUITE_P(Kind, PlainMode, ::testing::Values(kCoderRun, kDistroRun, kCourierRun),
                         [](const ::testing::TestParamInfo<PlainRun>& p) {
                             return std::string(p.param.name);
                         });

// The other ends of a run, told as they come: the abort notice, the break behind the answer and
// its prompt, the restart notice and the title again, the failure report and its prompt.
struct PlainEnd {
    const char* name;
    friend void PrintTo(const PlainEnd& c, std::ostream* os) { *os << c.name; }
    std::vector<Step> steps;
    std::string transcript;  // after the title
    int exitCode;
};

class PlainModeEnd : public ::testing::TestWithParam<PlainEnd> {};

TEST_P(PlainModeEnd, IsToldAsItComes) {
    const PlainEnd& c = GetParam();
    SessionOptions options;
    options.environment = kDumbUtf8;
    PtySession session(options);
    ASSERT_TRUE(played(session, c.steps));
    const auto status = session.waitForEnd();

    ASSERT_TRUE(status) << "still running; the output ends with\n" << tail(session.output(), 400);
    EXPECT_TRUE(status->exited() && status->exitCode() == c.exitCode) << status->describe();
    EXPECT_EQ(session.output(), std::string(kTitle) + c.transcript);
    EXPECT_EQ(controlBytesIn(session.output()), "");
    EXPECT_EQ(session.modesLeftChanged(), std::vector<std::string>{});
}

const PlainEnd kAbort{"Abort", {{"eSC KeY To ABoRT!\r\n", "\x1b"}}, "You aBoRTeD Me!\r\n", 0};

// "*Break*" right behind the typed text, as it is written there, and the prompt on a new line.
const PlainEnd kBreak{"Break",
                      {{"eSC KeY To ABoRT!\r\n", "\r"},
                       {"Name:", "jd\x03"},
                       {"Hit any key to return to system\r\n", " "}},
                      "Distro Infoform Name: jd*Break*\r\n"
                      "Hit any key to return to system\r\n",
                      0};

// Esc cuts the restart notice's pause short and is then the new selector's first key, taken
// before the selector's line was ever shown.
const PlainEnd kRestart{"Restart",
                        {{"eSC KeY To ABoRT!\r\n", "\r"},
                         {"Name:", "\r"},
                         {"Alias:", "\r"},
                         {"max 8 char.)", "\r"},
                         {"ReSTaRTiNG aPP GeNeRaToR\r\n", "\x1b"}},
                        "Distro Infoform Name:\r\n"
                        "Alias:\r\n"
                        "Initials: (for filename max 8 char.)\r\n"
                        "u NeeD To eNTeR SoMe SoRT oF iNiTiaLS FoR THe PRoGRaM\r\n"
                        "2 NaMe De aPP!\r\n"
                        "ReSTaRTiNG aPP GeNeRaToR\r\n"
                        // Read from the top, as the picture shows it: the abort notice stands
                        // where the selector's line would be.
                        "oBSiDiAN CouRieRS PReSeNT\r\n"
                        "oBSiDiAN iN '96!\r\n"
                        "oBSiDiAN Couriers Application Generator!\r\n"
                        "You aBoRTeD Me!\r\n"
                        "uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL\r\n"
                        "eSC KeY To ABoRT!\r\n",
                        0};

// The report and its prompt, then, once the terminal is given back, the report once more, so
// that it stands after the end.
const PlainEnd kFailure{"Failure",
                        {{"eSC KeY To ABoRT!\r\n", "\r"},
                         {"Name:", "\r\ra.b\r\r\r\r\r\r\r\r\r\r"},
                         // Keys that come in the prompt's first second are thrown away.
                         {"Hit any key to return to system\r\n", " ", 1500ms}},
                        "Distro Infoform Name:\r\n"
                        "Alias:\r\n"
                        "Initials: (for filename max 8 char.) a.b\r\n"
                        "Your Current Mailing Address:\r\n"
                        "Your Current Mailing Address:\r\n"
                        "Your Current Mailing Address:\r\n"
                        "Phone #, where we can reach u if neccessary:\r\n"
                        "BBS Name:\r\n"
                        "Primary BBS #:\r\n"
                        "Would u b interested in joining oBC Net?\r\n"
                        "why do u wish to join oBSiDiAN COURiERS?\r\n"
                        "why do u wish to join oBSiDiAN COURiERS?\r\n"
                        "Bad file name in module APPFILE  at address 0F2A:0134\r\n"
                        "Hit any key to return to system\r\n"
                        // The terminal's own modes are back by then: it adds a CR to each LF.
                        "\r\r\nBad file name in module APPFILE  at address 0F2A:0134\r\r\n",
                        255};

INSTANTIATE_TEST_SUITE_P(Ends, PlainModeEnd, ::testing::Values(kAbort, kBreak, kRestart, kFailure),
                         [](const ::testing::TestParamInfo<PlainEnd>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace obc::test
