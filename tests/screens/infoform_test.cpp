#include <string>
#include <vector>

#include "screens/infoform.hpp"
#include "screens/infoform_data.hpp"
#include "screens/type_selector.hpp"
#include "screens_fixture.hpp"

namespace obc::test {
namespace {

const AppKind kKinds[] = {AppKind::distro, AppKind::coder, AppKind::courier};

std::string kindName(AppKind kind) {
    const char* names[] = {"Distro", "Coder", "Courier"};
    return names[static_cast<int>(kind)];
}

// The layout facts the three templates share, checked on the tables themselves.
TEST(InfoformData, EveryFieldStartsOnTheFirstCellInsideItsGuide) {
    struct Expected {
        AppKind kind;
        const char* heading;
        std::size_t rows;
        std::string title;
    } forms[] = {
        {AppKind::distro, "aPPLYiNG FoR DiSTRo", 28,
         "\xB3"
         "Distro Infoform"
         "\xB3"},
        {AppKind::coder, "aPPLYiNG FoR CoDeR", 28,
         "\xB3"
         "Coder Infoform"
         "\xB3"},
        {AppKind::courier, "aPPLYiNG FoR CouRieR", 27,
         "\xB3"
         "Courier Infoform"
         "\xB3"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(kindName(f.kind));
        const InfoformData& form = infoformData(f.kind);
        EXPECT_EQ(form.heading, f.heading);
        ASSERT_EQ(form.templateRows.size(), f.rows);
        const std::size_t inner = f.title.size() - 2;
        EXPECT_EQ(form.templateRows[0], "\xDA" + std::string(inner, '\xC4') + "\xBF");
        EXPECT_EQ(form.templateRows[1], f.title);
        EXPECT_EQ(form.templateRows[2], "\xC0" + std::string(inner, '\xC4') + "\xD9");
        for (std::string_view row : form.templateRows) {
            EXPECT_LE(row.size(), 74u);
        }
        ASSERT_GE(form.fields.size(), 3u);
        EXPECT_EQ(form.fields[2].answer, &AppRecord::initials);
        const std::string reasonGuide = "[" + std::string(57, '.') + "]";
        EXPECT_EQ(form.templateRows[f.rows - 2], reasonGuide);
        EXPECT_EQ(form.templateRows[f.rows - 1], reasonGuide);
        for (const InputField& field : form.fields) {
            const std::string_view row = form.templateRows[static_cast<std::size_t>(field.row - 1)];
            const auto at = static_cast<std::size_t>(field.column - 1);
            ASSERT_GT(row.size(), at) << "row " << field.row;
            EXPECT_EQ(row[at - 1], '[') << "row " << field.row << " column " << field.column;
            EXPECT_EQ(row[at], '.') << "row " << field.row << " column " << field.column;
        }
    }
}

class InfoformTest : public ScreensTest {
protected:
    // Answers the form's fields in order, each followed by Enter.
    void answer(const std::vector<std::string>& answers) {
        for (const auto& text : answers) {
            device.text(text);
            device.key(key::kEnter);
        }
    }
    AppRecord record;
};

class EveryForm : public InfoformTest, public ::testing::WithParamInterface<AppKind> {};

// Distinct answers, one per field; the third is the initials.
std::vector<std::string> answersFor(const InfoformData& form) {
    std::vector<std::string> answers;
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        answers.push_back(i == 2 ? "jd" : "a" + std::to_string(i + 1) + "z");
    }
    return answers;
}

TEST_P(EveryForm, DrawsItsTemplateInBlueAndEchoesEachAnswerInGreenAtItsField) {
    const InfoformData& form = infoformData(GetParam());
    const auto answers = answersFor(form);
    answer(answers);
    console.writeText("leftover from the selector");
    EXPECT_EQ(fillInfoform(console, GetParam(), record), FormResult::complete);

    // The template with every answer laid over its guide.
    std::vector<std::string> expected(Screen::kRows, std::string(Screen::kColumns, ' '));
    std::vector<std::vector<int>> colours(Screen::kRows, std::vector<int>(Screen::kColumns, 1));
    for (std::size_t r = 0; r < form.templateRows.size(); ++r) {
        expected[r].replace(0, form.templateRows[r].size(), form.templateRows[r]);
    }
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        const InputField& field = form.fields[i];
        const auto r = static_cast<std::size_t>(field.row - 1);
        const auto c = static_cast<std::size_t>(field.column - 1);
        expected[r].replace(c, answers[i].size(), answers[i]);
        for (std::size_t k = 0; k < answers[i].size(); ++k) {
            colours[r][c + k] = 2;
        }
        EXPECT_EQ(record.*field.answer, i == 2 ? "JD" : answers[i]);
    }
    const Screen& screen = console.screen();
    for (int row = 1; row <= Screen::kRows; ++row) {
        const auto r = static_cast<std::size_t>(row - 1);
        ASSERT_EQ(screen.rowText(row), expected[r]) << "row " << row;
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = screen.at(row, column);
            if (!cell.isBlank()) {
                ASSERT_EQ(cell.attribute, colours[r][static_cast<std::size_t>(column - 1)])
                    << "row " << row << " column " << column;
            }
        }
    }
    EXPECT_EQ(record.heading, form.heading);
    EXPECT_EQ(screen.colour, 2);
}

TEST_P(EveryForm, EmptyInitialsEndTheFormAtOnceAndLeaveLaterFieldsAlone) {
    const InfoformData& form = infoformData(GetParam());
    for (const InputField& field : form.fields) {
        record.*field.answer = "earlier";
    }
    answer({"nm", "", ""});
    const std::string unasked = "never asked";
    device.text(unasked);
    EXPECT_EQ(fillInfoform(console, GetParam(), record), FormResult::noInitials);
    EXPECT_EQ(record.heading, form.heading);
    EXPECT_EQ(record.name, "nm");
    EXPECT_EQ(record.alias, "");
    EXPECT_EQ(record.initials, "");
    for (std::size_t i = 3; i < form.fields.size(); ++i) {
        EXPECT_EQ(record.*form.fields[i].answer, "earlier") << "field " << i + 1;
    }
    EXPECT_EQ(device.keysLeft(), unasked.size()) << "a later field was read";
    EXPECT_EQ(console.screen().colour, 2);
}

INSTANTIATE_TEST_SUITE_P(Infoform, EveryForm, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<AppKind>& p) {
                             return kindName(p.param);
                         });

TEST(Initials, OnlyLettersAToZAreUpperCased) {
    struct {
        std::string typed, stored;
    } cases[] = {
        {"jd-7x", "JD-7X"},
        {"\x82t\x84", "\x82T\x84"},  // code page 437 accented letters stay as they are
        {"aZ09 {}`@[", "AZ09 {}`@["},
        {" ", " "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upperCasedInitials(c.typed), c.stored) << c.typed;
    }
}

TEST_F(InfoformTest, InitialsOfABlankOrTwelveCharactersAreKeptWhole) {
    for (const std::string typed : {" ", "abcdefghijkl"}) {
        answer({"", "", typed, "", "", "", "", "", "", ""});
        EXPECT_EQ(fillInfoform(console, AppKind::courier, record), FormResult::complete) << typed;
        EXPECT_EQ(record.initials, upperCasedInitials(typed));
    }
}

TEST_F(InfoformTest, AnswersAreStoredExactlyAsTyped) {
    const std::string odd = "  a, \"quoted\" ;b  ";
    const std::string longest(255, 'n');
    answer({longest, odd, "x", "", "", "", "", "", "", odd});
    EXPECT_EQ(fillInfoform(console, AppKind::courier, record), FormResult::complete);
    EXPECT_EQ(record.name, longest);
    EXPECT_EQ(record.alias, odd);
    EXPECT_EQ(record.address1, "");
    EXPECT_EQ(record.reason2, odd);
}

TEST_F(InfoformTest, LanguageRunningOverItsGuideLeavesTheNextReadAtItsOwnColumn) {
    answer({"n", "a", "i", "abcdefghijkl", "Z"});
    EXPECT_THROW(fillInfoform(console, AppKind::coder, record), ScriptExhausted);
    EXPECT_EQ(cells(13, 32, 14), "[abcdefghijkZ.");
}

// A first reason of 159 characters fills row 28 to column 80; its Enter scrolls the window, and
// the second reason is read on row 28 of the moved screen, below the first.
TEST_F(InfoformTest, ASecondReasonNeverOverwritesAFirstThatFillsColumn80) {
    const std::string first(159, 'f');
    answer({"n", "a", "jd", "", "", "", "", "", "", "", first, "second"});
    EXPECT_EQ(fillInfoform(console, AppKind::distro, record), FormResult::complete);
    EXPECT_EQ(record.reason1, first);
    EXPECT_EQ(record.reason2, "second");
    EXPECT_EQ(cells(26, 1, 80), "[" + std::string(79, 'f'));
    EXPECT_EQ(cells(27, 1, 80), std::string(80, 'f'));
    EXPECT_EQ(cells(28, 1, 80), " second" + std::string(73, ' '));
}

TEST_F(InfoformTest, ASecondQuickEnterInTheSelectorGivesAnEmptyName) {
    device.keys({key::kEnter, key::kEnter});
    answer({"al", "jd", "", "", "", "", "", "", "", ""});
    const KindChoice kind = selectKind(console);
    ASSERT_EQ(kind, KindChoice{AppKind::distro});
    device.text("r2");
    device.key(key::kEnter);
    EXPECT_EQ(fillInfoform(console, *kind, record), FormResult::complete);
    EXPECT_EQ(record.name, "");
    EXPECT_EQ(record.alias, "al");
    EXPECT_EQ(record.initials, "JD");
    EXPECT_EQ(record.reason2, "r2");
}

}  // namespace
}  // namespace obc::test
