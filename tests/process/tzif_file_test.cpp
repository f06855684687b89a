#include "process/tzif_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "process/local_text.hpp"
#include "process/tzif_fixture.hpp"

namespace obc {
namespace {

using test::fileOf;
using test::Fixture;

std::string localIn(const std::string& bytes, std::int64_t utc) {
    const auto zone = parseTzif(bytes);
    return zone ? shownLocal(localTimeIn(*zone, utc)) : "rejected";
}

// New York's start as a zone: its local mean time until 1883, then Eastern time.
Fixture newYork() {
    Fixture f;
    f.changes = {-2717650800};
    f.kindAt = {1};
    f.kinds = {{-17762}, {-18000, 0, 4}, {-14400, 1, 8}};
    f.footer = "\nEST5EDT,M3.2.0,M11.1.0\n";
    return f;
}

TEST(TzifFile, VersionOneGivesEachChangesOffset) {
    Fixture f;
    f.version = '\0';
    f.changes = {1000, 2000};
    f.kindAt = {2, 1};
    f.kinds = {{600}, {3600, 0, 4}, {7200, 1, 8}};
    const std::string bytes = fileOf(f);
    EXPECT_EQ(localIn(bytes, 999), "1970-01-01 00:26:39");  // kind 0 before the first change
    EXPECT_EQ(localIn(bytes, 1000), "1970-01-01 02:16:40");
    EXPECT_EQ(localIn(bytes, 1999), "1970-01-01 02:33:19");
    EXPECT_EQ(localIn(bytes, 2000), "1970-01-01 01:33:20");
    EXPECT_EQ(localIn(bytes, 1000000000), "2001-09-09 02:46:40");  // the last change's, on
}

TEST(TzifFile, VersionTwoTakesItsWideDataAndItsFootersRule) {
    const std::string bytes = fileOf(newYork());
    EXPECT_EQ(localIn(bytes, -2717650801), "1883-11-18 12:03:57");
    EXPECT_EQ(localIn(bytes, -2717650800), "1883-11-18 12:00:00");
    EXPECT_EQ(localIn(bytes, 1710053999), "2024-03-10 01:59:59");
    EXPECT_EQ(localIn(bytes, 1710054000), "2024-03-10 03:00:00");
    EXPECT_EQ(localIn(bytes, 1730613600), "2024-11-03 01:00:00");
    Fixture three = newYork();
    three.version = three.secondVersion = '3';
    three.leapSeconds = 1;  // passed over
    three.standardIndicators = 3;
    EXPECT_EQ(localIn(fileOf(three), 1710054000), "2024-03-10 03:00:00");
}

TEST(TzifFile, AnEmptyFooterKeepsTheLastOffsetAndARuleAloneHoldsAlways) {
    Fixture f = newYork();
    f.footer = "\n\n";
    EXPECT_EQ(localIn(fileOf(f), 1720000000), "2024-07-03 04:46:40");
    Fixture rule;
    rule.kinds = {{12600}};
    rule.footer = "\n<+0330>-3:30\n";
    EXPECT_EQ(localIn(fileOf(rule), 0), "1970-01-01 03:30:00");
}

TEST(TzifFile, EveryTruncationIsRejected) {
    const std::string bytes = fileOf(newYork());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(parseTzif(bytes.substr(0, size)).has_value()) << size << " bytes";
    }
}

TEST(TzifFile, MalformedAndLyingFilesAreRejected) {
    const struct {
        const char* fault;
        void (*make)(Fixture&);
    } cases[] = {
        {"magic", [](Fixture& f) { f.magic = "TZiF"; }},
        {"version 1", [](Fixture& f) { f.version = f.secondVersion = '1'; }},
        {"versions differ", [](Fixture& f) { f.secondVersion = '3'; }},
        {"more changes than held", [](Fixture& f) { f.changeCount = 0xFFFFFFFF; }},
        {"no kinds", [](Fixture& f) { f.kindCount = 0; }},
        {"no names", [](Fixture& f) { f.names.clear(); }},
        {"indicators for some kinds", [](Fixture& f) { f.standardIndicators = 1; }},
        {"a change to no kind", [](Fixture& f) { f.kindAt = {3}; }},
        {"changes out of order",
         [](Fixture& f) {
             f.changes = {100, 50};
             f.kindAt = {1, 2};
         }},
        {"the offset -2^31", [](Fixture& f) { f.kinds[1].offset = -2147483648LL; }},
        {"summer time neither 0 nor 1", [](Fixture& f) { f.kinds[1].summer = 2; }},
        {"a name past the names", [](Fixture& f) { f.kinds[1].nameAt = 12; }},
        {"a malformed footer", [](Fixture& f) { f.footer = "\nEST5EDT,\n"; }},
        {"a footer without its first line feed", [](Fixture& f) { f.footer = "EST5\n"; }},
        {"no footer", [](Fixture& f) { f.footer.clear(); }},
    };
    for (const auto& c : cases) {
        Fixture f = newYork();
        c.make(f);
        EXPECT_FALSE(parseTzif(fileOf(f)).has_value()) << c.fault;
    }
}

}  // namespace
}  // namespace obc
