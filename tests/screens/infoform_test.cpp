#include <ostream>
#include <string>
#include <vector>

#include "screens/infoform.hpp"
#include "screens/infoform_data.hpp"
#include "screens/type_selector.hpp"
#include "screens_fixture.hpp"
#include "support/picture.hpp"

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

// Every text field of a record, in the order of its declaration.
std::string AppRecord::*const kTextFields[] = {
    &AppRecord::heading,      &AppRecord::name,      &AppRecord::alias,     &AppRecord::initials,
    &AppRecord::address1,     &AppRecord::address2,  &AppRecord::address3,  &AppRecord::phone,
    &AppRecord::bbsName,      &AppRecord::bbsNumber, &AppRecord::joinNet,   &AppRecord::language1,
    &AppRecord::language2,    &AppRecord::language3, &AppRecord::language4, &AppRecord::timeToCode,
    &AppRecord::longDistance, &AppRecord::reason1,   &AppRecord::reason2};

std::vector<std::string> fieldsOf(const AppRecord& record) {
    std::vector<std::string> texts;
    for (const auto field : kTextFields) {
        texts.push_back(record.*field);
    }
    return texts;
}

// A record whose every text field holds "earlier", as a previous attempt may leave it.
AppRecord earlierRecord() {
    AppRecord record;
    for (const auto field : kTextFields) {
        record.*field = "earlier";
    }
    return record;
}

// The whole picture of each form once every answer is in: the template in colour 1 (1), each
// answer echoed in colour 2 (2) over the start of its guide.
// clang-format off
const Picture kDistroPicture = {
    {"┌───────────────┐",
     "11111111111111111"},
    {"│Distro Infoform│",
     "1111111 111111111"},
    {"└───────────────┘",
     "11111111111111111"},
    {"         Name:                 [Jo Doe..........................]",
     "         11111                 122 222111111111111111111111111111"},
    {"         Alias:                [Jay.............................]",
     "         111111                1222111111111111111111111111111111"},
    {},
    {"         Initials:             [jd......]",
     "         111111111             1221111111"},
    {"         (for filename",
     "         1111 11111111"},
    {"         max 8 char.)",
     "         111 1 111111"},
    {},
    {"         Your Current Mailing  [1 Long Road...............]",
     "         1111 1111111 1111111  12 2222 22221111111111111111"},
    {"         Address:              [Smalltown.................]",
     "         11111111              1222222222111111111111111111"},
    {"                               [Nowhere...................]",
     "                               1222222211111111111111111111"},
    {},
    {"         Phone #, where we     [555-555-0100]",
     "         11111 11 11111 11     12222222222221"},
    {"         can reach u if",
     "         111 11111 1 11"},
    {"         neccessary:",
     "         11111111111"},
    {},
    {"         BBS Name:             [The Board.................]",
     "         111 11111             1222 22222111111111111111111"},
    {"         Primary BBS #:        [555-555-0199]",
     "         1111111 111 11        12222222222221"},
    {},
    {"         Would u b interested  [yes.......]",
     "         11111 1 1 1111111111  122211111111"},
    {"         in joining oBC Net?",
     "         11 1111111 111 1111"},
    {},
    {"          why do u wish to join oBSiDiAN COURiERS?",
     "          111 11 1 1111 11 1111 11111111 111111111"},
    {},
    {"[to swap warez............................................]",
     "122 2222 22222111111111111111111111111111111111111111111111"},
    {"[and make friends.........................................]",
     "1222 2222 2222222111111111111111111111111111111111111111111"},
};

const Picture kCoderPicture = {
    {"┌──────────────┐",
     "1111111111111111"},
    {"│Coder Infoform│",
     "111111 111111111"},
    {"└──────────────┘",
     "1111111111111111"},
    {},
    {"         Name:                 [Jo Doe..........................]",
     "         11111                 122 222111111111111111111111111111"},
    {},
    {"         Alias:                [Jay.............................]",
     "         111111                1222111111111111111111111111111111"},
    {},
    {"         Initials:             [jd......]",
     "         111111111             1221111111"},
    {"         (for filename",
     "         1111 11111111"},
    {"         max 8 char.)",
     "         111 1 111111"},
    {},
    {"         Language(s) you       [C.......] [asm.....] [pascal..] [basic...]",
     "         11111111111 111       1211111111 1222111111 1222222111 1222221111"},
    {"         program in:",
     "         1111111 111"},
    {},
    {"         Length it would",
     "         111111 11 11111"},
    {"         take you to code",
     "         1111 111 11 1111"},
    {"         a small intro",
     "         1 11111 11111"},
    {"         for a BBS:            [a week............]",
     "         111 1 1111            12 22221111111111111"},
    {},
    {"         Phone #, where we",
     "         11111 11 11111 11"},
    {"         can reach u if",
     "         111 11111 1 11"},
    {"         neccessary:           [555-555-0100]",
     "         11111111111           12222222222221"},
    {},
    {"          why do u wish to join oBSiDiAN COURiERS?",
     "          111 11 1 1111 11 1111 11111111 111111111"},
    {},
    {"[to code..................................................]",
     "122 2222111111111111111111111111111111111111111111111111111"},
    {"[for the group............................................]",
     "1222 222 22222111111111111111111111111111111111111111111111"},
};

const Picture kCourierPicture = {
    {"┌────────────────┐",
     "111111111111111111"},
    {"│Courier Infoform│",
     "11111111 111111111"},
    {"└────────────────┘",
     "111111111111111111"},
    {},
    {"         Name:                 [Jo Doe..........................]",
     "         11111                 122 222111111111111111111111111111"},
    {},
    {"         Alias:                [Jay.............................]",
     "         111111                1222111111111111111111111111111111"},
    {},
    {"         Initials:             [jd......]",
     "         111111111             1221111111"},
    {"         (for filename",
     "         1111 11111111"},
    {"         max 8 char.)",
     "         111 1 111111"},
    {},
    {"         Your Current Mailing  [1 Long Road...............]",
     "         1111 1111111 1111111  12 2222 22221111111111111111"},
    {"         Address:              [Smalltown.................]",
     "         11111111              1222222222111111111111111111"},
    {"                               [Nowhere...................]",
     "                               1222222211111111111111111111"},
    {},
    {"         Phone #, where we     [555-555-0100]",
     "         11111 11 11111 11     12222222222221"},
    {"         can reach u if",
     "         111 11111 1 11"},
    {"         neccessary:",
     "         11111111111"},
    {},
    {"         Can u do Long Dist.   [sure......]",
     "         111 1 11 1111 11111   122221111111"},
    {"         Couriering:",
     "         11111111111"},
    {},
    {"          why do u wish to join oBSiDiAN COURiERS?",
     "          111 11 1 1111 11 1111 11111111 111111111"},
    {},
    {"[to trade.................................................]",
     "122 2222211111111111111111111111111111111111111111111111111"},
    {"[and call boards..........................................]",
     "1222 2222 2222221111111111111111111111111111111111111111111"},
};
// clang-format on

struct FilledFormCase {
    AppKind kind;
    friend void PrintTo(const FilledFormCase& c, std::ostream* os) { *os << kindName(c.kind); }
    std::vector<std::string> answers;
    const Picture* picture;
    std::vector<std::string> record;  // the text fields afterwards, in fieldsOf's order
};

const FilledFormCase kFilledForms[] = {
    {AppKind::distro,
     {"Jo Doe", "Jay", "jd", "1 Long Road", "Smalltown", "Nowhere", "555-555-0100", "The Board",
      "555-555-0199", "yes", "to swap warez", "and make friends"},
     &kDistroPicture,
     {"aPPLYiNG FoR DiSTRo", "Jo Doe", "Jay", "JD", "1 Long Road", "Smalltown", "Nowhere",
      "555-555-0100", "The Board", "555-555-0199", "yes", "earlier", "earlier", "earlier",
      "earlier", "earlier", "earlier", "to swap warez", "and make friends"}},
    {AppKind::coder,
     {"Jo Doe", "Jay", "jd", "C", "asm", "pascal", "basic", "a week", "555-555-0100", "to code",
      "for the group"},
     &kCoderPicture,
     {"aPPLYiNG FoR CoDeR", "Jo Doe", "Jay", "JD", "earlier", "earlier", "earlier", "555-555-0100",
      "earlier", "earlier", "earlier", "C", "asm", "pascal", "basic", "a week", "earlier",
      "to code", "for the group"}},
    {AppKind::courier,
     {"Jo Doe", "Jay", "jd", "1 Long Road", "Smalltown", "Nowhere", "555-555-0100", "sure",
      "to trade", "and call boards"},
     &kCourierPicture,
     {"aPPLYiNG FoR CouRieR", "Jo Doe", "Jay", "JD", "1 Long Road", "Smalltown", "Nowhere",
      "555-555-0100", "earlier", "earlier", "earlier", "earlier", "earlier", "earlier", "earlier",
      "earlier", "sure", "to trade", "and call boards"}},
};

class FilledForm : public InfoformTest, public ::testing::WithParamInterface<FilledFormCase> {};

TEST_P(FilledForm, ShowsTheWholeFormAndStoresEachAnswerInItsField) {
    const FilledFormCase& c = GetParam();
    record = earlierRecord();
    answer(c.answers);
    console.writeText("leftover from the selector");
    EXPECT_EQ(fillInfoform(console, c.kind, record), FormResult::complete);
    EXPECT_TRUE(showsPicture(console.screen(), *c.picture));
    EXPECT_EQ(fieldsOf(record), c.record);
    EXPECT_EQ(console.screen().colour, 2);
}

INSTANTIATE_TEST_SUITE_P(Infoform, FilledForm, ::testing::ValuesIn(kFilledForms),
                         [](const ::testing::TestParamInfo<FilledFormCase>& p) {
                             return kindName(p.param.kind);
                         });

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
    struct {
        std::string typed, stored;
    } cases[] = {{" ", " "}, {"abcdefghijkl", "ABCDEFGHIJKL"}};
    for (const auto& c : cases) {
        answer({"", "", c.typed, "", "", "", "", "", "", ""});
        EXPECT_EQ(fillInfoform(console, AppKind::courier, record), FormResult::complete) << c.typed;
        EXPECT_EQ(record.initials, c.stored);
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
