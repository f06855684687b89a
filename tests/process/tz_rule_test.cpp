#include "process/tz_rule.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "process/local_text.hpp"
#include "process/time_zone.hpp"

namespace obc {
namespace {

std::string localUnder(const std::string& rule, std::int64_t utc) {
    const auto parsed = parseTzRule(rule);
    if (!parsed) {
        return "unparsed";
    }
    return shownLocal(localTimeIn(TimeZone{{}, {}, {}, parsed}, utc));
}

// Each rule around its changes of the clocks, the seconds before and at each change.
TEST(TzRule, LocalTimesAroundTheChanges) {
    const struct {
        const char* rule;
        std::int64_t utc;
        const char* local;
    } cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", 1710053999, "2024-03-10 01:59:59"},
        {"EST5EDT,M3.2.0,M11.1.0", 1710054000, "2024-03-10 03:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", 1730613599, "2024-11-03 01:59:59"},
        {"EST5EDT,M3.2.0,M11.1.0", 1730613600, "2024-11-03 01:00:00"},
        // The southern hemisphere: summer time across the new year.
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1712419199, "2024-04-07 02:59:59"},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1712419200, "2024-04-07 02:00:00"},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1728143999, "2024-10-06 01:59:59"},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1728144000, "2024-10-06 03:00:00"},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1705276800, "2024-01-15 11:00:00"},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1721001600, "2024-07-15 10:00:00"},
        // Week 5: the last Sunday of the month.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1711846799, "2024-03-31 01:59:59"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1711846800, "2024-03-31 03:00:00"},
        {"<+0330>-3:30", 1705276800, "2024-01-15 03:30:00"},
        {"<-03>3", 1705276800, "2024-01-14 21:00:00"},
        // J60 is March 1 in every year; 59 counts February 29, so is that day in a leap year.
        {"XST0XDT,J60/0,J300/0", 1709208000, "2024-02-29 12:00:00"},
        {"XST0XDT,J60/0,J300/0", 1677672000, "2023-03-01 13:00:00"},
        {"XST0XDT,59/0,300/0", 1709208000, "2024-02-29 13:00:00"},
        {"XST0XDT,59/0,300/0", 1677672000, "2023-03-01 13:00:00"},
        // Rule times before the day's midnight and past its end.
        {"XST5XDT,M3.2.0/-1,M11.1.0/26", 1710043199, "2024-03-09 22:59:59"},
        {"XST5XDT,M3.2.0/-1,M11.1.0/26", 1710043200, "2024-03-10 00:00:00"},
        {"XST5XDT,M3.2.0/-1,M11.1.0/26", 1730699999, "2024-11-04 01:59:59"},
        {"XST5XDT,M3.2.0/-1,M11.1.0/26", 1730700000, "2024-11-04 01:00:00"},
        {"XST0XDT,M3.1.0/167,M10.1.0/-167", 1710025199, "2024-03-09 22:59:59"},
        {"XST0XDT,M3.1.0/167,M10.1.0/-167", 1710025200, "2024-03-10 00:00:00"},
        // Summer time all year: it ends at the instant the next year's starts.
        {"EST5EDT4,0/0,J365/25", 1704085200, "2024-01-01 01:00:00"},
        {"EST5EDT4,0/0,J365/25", 1719835200, "2024-07-01 08:00:00"},
        {"EST5EDT4,0/0,J365/25", 1735707599, "2025-01-01 00:59:59"},
        {"EST5EDT4,0/0,J365/25", 1735707600, "2025-01-01 01:00:00"},
        // No dates: the second Sunday of March to the first of November.
        {"XST5XDT", 1710053999, "2024-03-10 01:59:59"},
        {"XST5XDT", 1710054000, "2024-03-10 03:00:00"},
        {"XST5XDT3", 1721001600, "2024-07-14 21:00:00"},
        // The calendar far from today, and the second before 1970.
        {"UTC0", -11644473600, "1601-01-01 00:00:00"},
        {"UTC0", -2203891200, "1900-03-01 00:00:00"},
        {"UTC0", 13574649599, "2400-02-29 23:59:59"},
        {"UTC0", -1, "1969-12-31 23:59:59"},
        {"XST-24:59:59", 0, "1970-01-02 00:59:59"},
        {"XST+24", 0, "1969-12-31 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localUnder(c.rule, c.utc), c.local) << c.rule << " at " << c.utc;
    }
}

// A rule with a fault in any part is no rule at all.
TEST(TzRule, MalformedRulesAreRefused) {
    const char* const rules[] = {
        "",
        "EST",                         // no offset
        "AB5",                         // a name of two letters
        "<XS>5",                       // and quoted
        "<XST5",                       // unclosed
        "5XST",                        // no name
        "XST5 ",                       // something after the rule
        "XST5XDT,M3.2.0,M11.1.0x",     //
        "XST5XDT,",                    // a comma and no dates
        "XST5XDT,M3.2.0",              // a start and no end
        "XST25",                       // an offset past 24 hours
        "XST5:60",                     // minutes past 59
        "XST5XDT,M13.1.0,M11.1.0",     // no month 13
        "XST5XDT,M3.6.0,M11.1.0",      // no week 6
        "XST5XDT,M3.2.7,M11.1.0",      // no day 7
        "XST5XDT,J0,J365",             // J counts from 1
        "XST5XDT,366,1",               // n stops at 365
        "XST5XDT,M3.2.0/168,M11.1.0",  // rule times within a week
        "XST5XDT+,M3.2.0,M11.1.0",     // a sign and no hours
    };
    for (const char* rule : rules) {
        EXPECT_FALSE(parseTzRule(rule).has_value()) << rule;
    }
}

}  // namespace
}  // namespace obc
