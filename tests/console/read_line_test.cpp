#include <ostream>
#include <string>
#include <vector>

#include "console/program_end.hpp"
#include "console_fixture.hpp"

namespace obc::test {
namespace {

const std::string kGuide = "[" + std::string(32, '.') + "]";

// An answer read at row 4, column 33, inside a guide drawn in colour 1 from column 32.
class ReadLineTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        console.setColour(1);
        console.moveCursor(4, 32);
        console.writeText(kGuide);
        console.moveCursor(4, 33);
        console.setColour(2);
    }
    std::string read(const std::vector<KeyResult>& keys) {
        for (const auto& k : keys) {
            device.key(k);
        }
        device.key(key::kEnter);
        return console.readLine();
    }
};

struct EditCase {
    const char* name;
    friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
    std::vector<KeyResult> keys;  // Enter follows
    std::string answer;
    std::string cells;  // row 4 from column 32 to 66 afterwards
};

KeyResult k(char c) {
    return KeyResult(1, c);
}
std::vector<KeyResult> typed(const std::string& text) {
    std::vector<KeyResult> keys;
    for (char c : text) {
        keys.push_back(k(c));
    }
    return keys;
}
std::vector<KeyResult> operator+(std::vector<KeyResult> a, const std::vector<KeyResult>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::string guideAfter(const std::string& shown) {
    return "[" + shown + std::string(32 - shown.size(), '.') + "]";
}

class Editing : public ReadLineTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Editing, GivesTheAnswerAndTheCells) {
    const EditCase& c = GetParam();
    EXPECT_EQ(read(c.keys), c.answer);
    EXPECT_EQ(row(4, 32, 65), c.cells);
    EXPECT_EQ(device.beeps(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Console, Editing,
    ::testing::Values(
        EditCase{"Plain", typed("Jo, \"x\" "), "Jo, \"x\" ", guideAfter("Jo, \"x\" ")},
        EditCase{"EmptyAnswer", {}, "", guideAfter("")},
        EditCase{"BackspaceFreesACell", typed("abcd") + std::vector{key::kBackspace}, "abc",
                 guideAfter("abc ")},
        EditCase{"BackspaceAtTheStartDoesNothing", std::vector{key::kBackspace} + typed("a"), "a",
                 guideAfter("a")},
        EditCase{"OverwriteIsTheStartMode",
                 typed("abc") + std::vector{key::kLeft, key::kLeft} + typed("X"), "aXc",
                 guideAfter("aXc")},
        EditCase{"InsertShiftsTheRest",
                 typed("abc") + std::vector{key::kHome, key::kInsert} + typed("XY"), "XYabc",
                 guideAfter("XYabc")},
        EditCase{"InsertTogglesBack",
                 typed("abc") + std::vector{key::kHome, key::kInsert, key::kInsert} + typed("X"),
                 "Xbc", guideAfter("Xbc")},
        EditCase{"DeleteUnderTheCursor", typed("abc") + std::vector{key::kHome, key::kDelete}, "bc",
                 guideAfter("bc ")},
        EditCase{"DeleteAtTheEndDoesNothing", typed("ab") + std::vector{key::kDelete}, "ab",
                 guideAfter("ab")},
        EditCase{"EscErasesAndStartsAgain", typed("abcd") + std::vector{key::kEsc} + typed("x"),
                 "x", guideAfter("x   ")},
        EditCase{"EndAndRightStopAtTheEnd",
                 typed("ab") + std::vector{key::kHome, key::kEnd, key::kRight} + typed("c"), "abc",
                 guideAfter("abc")},
        EditCase{"LeftStopsAtTheStart",
                 typed("ab") + std::vector{key::kLeft, key::kLeft, key::kLeft} + typed("X"), "Xb",
                 guideAfter("Xb")},
        EditCase{"ControlCodesAndOtherKeysAreNeverTyped",
                 typed("a\t\n\x01\x1a\x15\x7f") +
                     std::vector{key::kPageUp, key::kUp, extendedKey(scan::kF1)} + typed("b"),
                 "ab", guideAfter("ab")},
        EditCase{"CodePage437BytesAreTyped", typed("\x82\xDA\xFE"), "\x82\xDA\xFE",
                 guideAfter("\x82\xDA\xFE")}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ReadLineTest, EnterMovesToTheNextRowAndTheEchoIsInTheCurrentColour) {
    EXPECT_EQ(read(typed("ab") + std::vector{key::kLeft}), "ab");
    EXPECT_EQ(cell(4, 33), (Cell{'a', 2}));
    EXPECT_EQ(cell(4, 35), (Cell{'.', 1}));
    EXPECT_EQ(console.screen().cursorRow, 5);
    EXPECT_EQ(console.screen().cursorColumn, 1);
}

TEST_F(ReadLineTest, RefusesThe256thCharacterWithABeep) {
    const std::string full(255, 'x');
    EXPECT_EQ(read(typed(full) + typed("y")), full);
    EXPECT_EQ(device.beeps(), 1);
    // Overwriting within the limit is fine; inserting is not.
    console.moveCursor(10, 1);
    EXPECT_EQ(read(typed(full) + std::vector{key::kHome} + typed("a") + std::vector{key::kInsert} +
                   typed("b")),
              "a" + full.substr(1));
    EXPECT_EQ(device.beeps(), 2);
}

TEST_F(ReadLineTest, LongAnswerWrapsPastColumn80) {
    const std::string answer(255, 'n');
    EXPECT_EQ(read(typed(answer)), answer);
    EXPECT_EQ(row(4, 33), std::string(48, 'n'));
    EXPECT_EQ(row(5), std::string(80, 'n'));
    EXPECT_EQ(row(6), std::string(80, 'n'));
    EXPECT_EQ(row(7, 1, 48), std::string(47, 'n') + " ");
    EXPECT_EQ(console.screen().cursorRow, 8);
}

TEST_F(ReadLineTest, AnswerThatLeavesRow29ScrollsTheWindow) {
    console.moveCursor(10, 1);
    console.writeText("marker");
    console.moveCursor(28, 2);
    // 79 cells on row 28 and 80 on row 29: the cell behind the 159th lies below row 29, so the
    // window scrolls once while typing, and once more for the Enter that leaves row 29.
    const std::string answer(160, 'r');
    EXPECT_EQ(read(typed(answer)), answer);
    EXPECT_EQ(row(8, 1, 6), "marker");
    EXPECT_EQ(row(26), " " + std::string(79, 'r'));
    EXPECT_EQ(row(27), std::string(80, 'r'));
    EXPECT_EQ(row(28, 1, 2), "r ");
    EXPECT_EQ(console.screen().cursorRow, 29);
    EXPECT_EQ(console.screen().cursorColumn, 1);
}

// Typed glyphs below 32 and at 127 are characters like any other: the section sign (21), the
// pilcrow (20), the smiley (1), the note (13), the house (127).
TEST_F(ReadLineTest, TypedGlyphsOfControlCodesAreStoredAndEchoed) {
    device.text(
        "a\x15"
        "b\x14"
        "c\x01"
        "d\x0d\x7f");
    device.key(ordinaryKey('\x15'));  // Ctrl-U, the section sign's code as a control key
    device.key(key::kEnter);
    EXPECT_EQ(console.readLine(),
              "a\x15"
              "b\x14"
              "c\x01"
              "d\x0d\x7f");
    EXPECT_EQ(row(4, 32, 43),
              "[a\x15"
              "b\x14"
              "c\x01"
              "d\x0d\x7f"
              "..");
    EXPECT_EQ(cell(4, 34), (Cell{21, 2}));
    EXPECT_EQ(console.screen().cursorRow, 5);
    EXPECT_EQ(device.beeps(), 0);
}

struct FullRowCase {
    const char* name;
    friend void PrintTo(const FullRowCase& c, std::ostream* os) { *os << c.name; }
    int row, column;
    std::size_t length;
    int rowAfter;  // the cursor's row after the Enter, column 1
    int scrolls;   // how often the window scrolled
};

class EnterAfterAnAnswer : public ReadLineTest,
                           public ::testing::WithParamInterface<FullRowCase> {};

// Enter goes on from where the cursor is shown: after an answer that fills column 80 that is
// column 1 of the next row, so Enter leaves that row, and scrolls when it leaves row 29.
TEST_P(EnterAfterAnAnswer, MovesFromWhereTheCursorIsShown) {
    const FullRowCase& c = GetParam();
    console.moveCursor(10, 1);
    console.writeText("marker");
    console.moveCursor(c.row, c.column);
    EXPECT_EQ(read(typed(std::string(c.length, 'f'))), std::string(c.length, 'f'));
    EXPECT_EQ(console.screen().cursorRow, c.rowAfter);
    EXPECT_EQ(console.screen().cursorColumn, 1);
    EXPECT_EQ(row(10 - c.scrolls, 1, 6), "marker");
}

INSTANTIATE_TEST_SUITE_P(Console, EnterAfterAnAnswer,
                         ::testing::Values(FullRowCase{"EndsInColumn79", 4, 33, 47, 5, 0},
                                           FullRowCase{"FillsColumn80", 4, 33, 48, 6, 0},
                                           FullRowCase{"EmptyAtColumn80", 4, 80, 0, 5, 0},
                                           FullRowCase{"FillsRow28", 27, 2, 159, 29, 1},
                                           FullRowCase{"FillsRow29", 28, 2, 159, 29, 2}),
                         [](const auto& test) { return std::string(test.param.name); });

// The second reason is read at its fixed place on the moved screen, below the first.
TEST_F(ReadLineTest, AReadAfterAFullRowAnswerLeavesTheAnswerBeforeIt) {
    console.moveCursor(27, 2);
    EXPECT_EQ(read(typed(std::string(159, 'f'))), std::string(159, 'f'));
    console.moveCursor(28, 2);
    EXPECT_EQ(read(typed("second")), "second");
    EXPECT_EQ(row(26), " " + std::string(79, 'f'));
    EXPECT_EQ(row(27), std::string(80, 'f'));
    EXPECT_EQ(row(28, 1, 8), " second ");
}

TEST_F(ReadLineTest, KeysTypedBeforeReadLineAreTakenInOrder) {
    device.text("ab", Time{0});
    device.key(key::kEnter, Time{0});
    device.text("cd", Time{0});
    device.key(key::kEnter, Time{0});
    EXPECT_EQ(console.readLine(), "ab");
    EXPECT_EQ(console.readLine(), "cd");
}

TEST_F(ReadLineTest, CtrlCEndsTheProgramAfterTheBreakPrompt) {
    for (const auto& breakKey : {key::kCtrlC, key::kCtrlBreak}) {
        console.moveCursor(4, 33);
        device.text("abc", device.now());
        device.key(breakKey, device.now());
        device.key(k('q'), device.now() + Time{1'000'000});
        try {
            console.readLine();
            ADD_FAILURE() << "readLine returned";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        }
        EXPECT_EQ(row(4, 33, 42), "abc*Break*");
        EXPECT_EQ(row(5, 1, 31), "Hit any key to return to system");
        EXPECT_FALSE(device.inColourMode());
        EXPECT_EQ(device.keysLeft(), 0u);
        console.enterColourMode();
    }
}

}  // namespace
}  // namespace obc::test
