#include <string>

#include "appfile_fixture.hpp"

namespace obc::test {
namespace {

class LayoutTest : public AppFileTest {};

// Every field given an answer of its own name, so a field written under the wrong label shows.
AppRecord recordOfAllFields(AppKind kind, std::string heading) {
    AppRecord r;
    r.kind = kind;
    r.heading = std::move(heading);
    r.initials = "JD";
    r.name = "name";
    r.alias = "alias";
    r.address1 = "address1";
    r.address2 = "address2";
    r.address3 = "address3";
    r.phone = "phone";
    r.bbsName = "bbsName";
    r.bbsNumber = "bbsNumber";
    r.joinNet = "joinNet";
    r.language1 = "language1";
    r.language2 = "language2";
    r.language3 = "language3";
    r.language4 = "language4";
    r.timeToCode = "timeToCode";
    r.longDistance = "longDistance";
    r.reason1 = "reason1";
    r.reason2 = "reason2";
    return r;
}

constexpr const char* kDistroFile =
    "aPPLYiNG FoR DiSTRo\r\n"
    "--------------------------------------\r\n"
    "\r\n"
    "NAME        :  name\r\n"
    "\r\n"
    "ALIAS       :  alias\r\n"
    "\r\n"
    "ADDRESS     :  address1\r\n"
    "            :  address2\r\n"
    "            :  address3\r\n"
    "\r\n"
    "VOICE #     :  phone\r\n"
    "\r\n"
    "BBS NAME    :  bbsName\r\n"
    "\r\n"
    "BBS/DATA #  :  bbsNumber\r\n"
    "\r\n"
    "JOIN oBC?   :  joinNet\r\n"
    "\r\n"
    "Y R U WORTHY:  reason1\r\n"
    "            :  reason2\r\n";

constexpr const char* kCoderFile =
    "aPPLYiNG FoR CoDeR\r\n"
    "--------------------------------------\r\n"
    "\r\n"
    "NAME        :  name\r\n"
    "\r\n"
    "ALIAS       :  alias\r\n"
    "\r\n"
    "PROGRAMMING :  language1\r\n"
    "LANGUAGES   :  language2\r\n"
    "            :  language3\r\n"
    "            :  language4\r\n"
    "\r\n"
    "TIME TO CODE\r\n"
    "SMALL LOADER:  timeToCode\r\n"
    "\r\n"
    "VOICE #     :  phone\r\n"
    "\r\n"
    "Y R U WORTHY:  reason1\r\n"
    "            :  reason2\r\n";

constexpr const char* kCourierFile =
    "aPPLYiNG FoR CouRieR\r\n"
    "--------------------------------------\r\n"
    "\r\n"
    "NAME        :  name\r\n"
    "\r\n"
    "ALIAS       :  alias\r\n"
    "\r\n"
    "ADDRESS     :  address1\r\n"
    "            :  address2\r\n"
    "            :  address3\r\n"
    "\r\n"
    "VOICE #     :  phone\r\n"
    "\r\n"
    "LD CALLS?   :  longDistance\r\n"
    "\r\n"
    "Y U R WORTHY:  reason1\r\n"
    "            :  reason2\r\n";

TEST_F(LayoutTest, EachKindWritesItsLayoutExactly) {
    struct Case {
        AppKind kind;
        const char* heading;
        const char* expected;
    };
    const Case cases[] = {
        {AppKind::distro, "aPPLYiNG FoR DiSTRo", kDistroFile},
        {AppKind::coder, "aPPLYiNG FoR CoDeR", kCoderFile},
        {AppKind::courier, "aPPLYiNG FoR CouRieR", kCourierFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        AppRecord record = recordOfAllFields(c.kind, c.heading);
        const WriteOutcome outcome = write(record);
        EXPECT_FALSE(outcome.stopped) << outcome.output;
        EXPECT_EQ(readFile("JD.APP"), c.expected);
        EXPECT_EQ(outcome.output, "");
    }
}

TEST_F(LayoutTest, EmptyAnswersLeaveTheLabelsAlone) {
    AppRecord record;
    record.kind = AppKind::distro;
    record.heading = "aPPLYiNG FoR DiSTRo";
    record.initials = "E";
    write(record);
    EXPECT_EQ(readFile("E.APP"),
              "aPPLYiNG FoR DiSTRo\r\n"
              "--------------------------------------\r\n"
              "\r\n"
              "NAME        :  \r\n"
              "\r\n"
              "ALIAS       :  \r\n"
              "\r\n"
              "ADDRESS     :  \r\n"
              "            :  \r\n"
              "            :  \r\n"
              "\r\n"
              "VOICE #     :  \r\n"
              "\r\n"
              "BBS NAME    :  \r\n"
              "\r\n"
              "BBS/DATA #  :  \r\n"
              "\r\n"
              "JOIN oBC?   :  \r\n"
              "\r\n"
              "Y R U WORTHY:  \r\n"
              "            :  \r\n");
}

// Answers reach the file byte for byte: blanks, commas, quotes, bytes above 127 and the longest
// answer, unfolded, across several 512-byte buffers.
TEST_F(LayoutTest, AnswersAreWrittenUnchanged) {
    AppRecord record = recordOfAllFields(AppKind::courier, "aPPLYiNG FoR CouRieR");
    record.name = "  Jo, \"the\" Doe  ";
    record.alias = "\x81\xB0\xFF";
    record.reason1 = std::string(Console::kMaxAnswer, 'x');
    record.reason2 = std::string(Console::kMaxAnswer, 'y');
    write(record);
    const std::string file = readFile("JD.APP");
    EXPECT_NE(file.find("\r\nNAME        :  " + record.name + "\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nALIAS       :  " + record.alias + "\r\n"), std::string::npos);
    const std::string longLine = "Y U R WORTHY:  " + record.reason1;
    EXPECT_EQ(longLine.size(), 270U);
    EXPECT_NE(file.find("\r\n" + longLine + "\r\n"), std::string::npos);
    const std::string ending = "            :  " + record.reason2 + "\r\n";
    ASSERT_GT(file.size(), ending.size());
    EXPECT_EQ(file.substr(file.size() - ending.size()), ending);
}

// The old content goes with the first buffer handed over, and only then: the new content here
// takes several buffers.
TEST_F(LayoutTest, ALongerOldFileHoldsOnlyTheNewContent) {
    AppRecord record = recordOfAllFields(AppKind::coder, "aPPLYiNG FoR CoDeR");
    record.reason1 = std::string(Console::kMaxAnswer, 'x');
    record.reason2 = std::string(Console::kMaxAnswer, 'y');
    write(record);
    const std::string fresh = readFile("JD.APP");
    ASSERT_GT(fresh.size(), 512U);

    putFile("JD.APP", std::string(5000, 'o'));
    const WriteOutcome outcome = write(record);
    EXPECT_FALSE(outcome.stopped) << outcome.output;
    EXPECT_EQ(readFile("JD.APP"), fresh);
}

}  // namespace
}  // namespace obc::test
