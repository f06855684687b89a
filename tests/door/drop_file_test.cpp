#include "door/drop_file.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace obc {
namespace {

// A file of these lines, each ended by CR LF as boards write them.
std::string crlfFile(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

std::vector<std::string> door32Lines() {
    return {"2", "7", "38400", "Mystic BBS 1.12", "12", "John Doe", "Sir Jd", "20", "45", "1", "3"};
}

// A DOOR.SYS of 52 lines: blank where nothing of it is read.
std::vector<std::string> doorSysLines() {
    std::vector<std::string> lines(52, "");
    lines[0] = "COM1:";
    lines[1] = "38400";
    lines[3] = "2";
    lines[9] = "Jane Roe";
    lines[17] = "1234";
    lines[18] = "20";
    lines[19] = "GR";
    lines[20] = "25";
    lines[35] = "Janie";
    return lines;
}

std::vector<std::string> dorinfoLines() {
    return {"The Board", "Sys",  "Op", "COM0", "0 BAUD,N,8,1", "0", "MAX",
            "POWER",     "Here", "1",  "30",   "15",           "-1"};
}

TEST(DropFile, Door32TellsTheSocketTheCallerTheTimeAndTheNode) {
    const auto parsed = parseDropFile(crlfFile(door32Lines()));
    ASSERT_TRUE(std::holds_alternative<DropFile>(parsed)) << std::get<DropFileError>(parsed).reason;
    const DropFile& file = std::get<DropFile>(parsed);
    EXPECT_EQ(file.kind, DropKind::door32);
    EXPECT_EQ(file.comm, CommType::telnet);
    EXPECT_EQ(file.handle, 7);
    EXPECT_EQ(file.realName, "John Doe");
    EXPECT_EQ(file.alias, "Sir Jd");
    EXPECT_EQ(file.secondsLeft, 2700);
    EXPECT_EQ(file.node, 3);
}

TEST(DropFile, DoorSysOfEitherLengthTakesTheSecondsLeft) {
    for (const std::size_t length : {52U, 31U}) {
        std::vector<std::string> lines = doorSysLines();
        lines.resize(length);
        const auto parsed = parseDropFile(crlfFile(lines));
        ASSERT_TRUE(std::holds_alternative<DropFile>(parsed))
            << length << ": " << std::get<DropFileError>(parsed).reason;
        const DropFile& file = std::get<DropFile>(parsed);
        EXPECT_EQ(file.kind, DropKind::doorSys);
        EXPECT_EQ(file.comm, CommType::serial);
        EXPECT_EQ(file.realName, "Jane Roe");
        EXPECT_EQ(file.alias, length == 52 ? "Janie" : "");  // the alias is in the longer form only
        EXPECT_EQ(file.secondsLeft, 1234);
        EXPECT_EQ(file.node, 2);
    }
}

TEST(DropFile, DorinfoJoinsTheCallersNamesAndTakesLineEndsAsTheyCome) {
    std::string lfOnly;
    for (const std::string& line : dorinfoLines()) {
        lfOnly += line + "\n";
    }
    for (const std::string& bytes : {crlfFile(dorinfoLines()), lfOnly, lfOnly + "\x1a"}) {
        const auto parsed = parseDropFile(bytes);
        ASSERT_TRUE(std::holds_alternative<DropFile>(parsed))
            << std::get<DropFileError>(parsed).reason;
        const DropFile& file = std::get<DropFile>(parsed);
        EXPECT_EQ(file.kind, DropKind::dorinfo);
        EXPECT_EQ(file.comm, CommType::local);
        EXPECT_EQ(file.realName, "MAX POWER");
        EXPECT_EQ(file.secondsLeft, 900);
    }
}

// The lines joined as a board writes them, each ended by `end`.
std::string joined(const std::vector<std::string>& lines, std::string_view end) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += end;
    }
    return bytes;
}

// A DOOR.SYS as a board writes it: its lines 1-31, then `rest` (lines 32-52, or nothing).
std::string doorSys(std::vector<std::string> lines, const std::vector<std::string>& rest,
                    std::string_view end = "\r\n") {
    lines.insert(lines.end(), rest.begin(), rest.end());
    return joined(lines, end);
}

struct BoardCase {
    const char* name;
    friend void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }
    std::string bytes;
    DropKind kind;
    CommType comm;
    int handle;
    std::string realName;
    std::string alias;
    long secondsLeft;
    int node;
    CallerEmulation emulation;
};

class BoardsDropFile : public ::testing::TestWithParam<BoardCase> {};

// What the door takes from each file; the fields it does not use are not judged.
TEST_P(BoardsDropFile, MeansTheCallerTheBoardSent) {
    const BoardCase& c = GetParam();
    const auto parsed = parseDropFile(c.bytes);
    ASSERT_TRUE(std::holds_alternative<DropFile>(parsed)) << std::get<DropFileError>(parsed).reason;
    const DropFile& file = std::get<DropFile>(parsed);
    EXPECT_EQ(file.kind, c.kind);
    EXPECT_EQ(file.comm, c.comm);
    EXPECT_EQ(file.handle, c.handle);
    EXPECT_EQ(file.realName, c.realName);
    EXPECT_EQ(file.alias, c.alias);
    EXPECT_EQ(file.secondsLeft, c.secondsLeft);
    EXPECT_EQ(file.node, c.node);
    EXPECT_EQ(file.emulation, c.emulation);
}

// Lines 1-31 of a DOOR.SYS: ENiGMA's (core/dropfile.js), 57600 baud on COM1: whatever the
// connection, 15360 seconds or 256 minutes left.
const std::vector<std::string> kEnigmaDoorSys = {"COM1:",
                                                 "57600",
                                                 "8",
                                                 "1",
                                                 "57600",
                                                 "Y",
                                                 "Y",
                                                 "Y",
                                                 "Y",
                                                 "Jo Dee",
                                                 "Anywhere",
                                                 "123-456-7890",
                                                 "123-456-7890",
                                                 "NOPE",
                                                 "10",
                                                 "3",
                                                 "01/04/27",
                                                 "15360",
                                                 "256",
                                                 "GR",
                                                 "25",
                                                 "N",
                                                 "1,2,3,4,5,6,7",
                                                 "1",
                                                 "01/01/99",
                                                 "7",
                                                 "Z",
                                                 "0",
                                                 "0",
                                                 "0",
                                                 "999999"};
const std::vector<std::string> kEnigmaDoorSysRest = {
    "01/01/90", "X:\\MAIN\\", "X:\\GEN\\", "Sy Sop", "Sir Jd",   "00:05", "Y",
    "Y",        "Y",          "7",         "256",    "07/07/90", "20:00", "20:00",
    "9999",     "0",          "0",         "0",      "None",     "0",     "0"};
// Synchronet's (src/sbbs3/xtrn_sec.cpp) from a local logon: COM0:, then after line 31 of the
// short form 21 blank lines.
const std::vector<std::string> kSynchronetDoorSys = {
    "COM0:",    "57600",    "8",    "3",        "57600",    "Y",      "Y",  "Y",
    "Y",        "John Doe", "Here", "555-0100", "555-0100", "SECRET", "50", "12",
    "01/03/27", "2700",     "45",   "NG",       "24",       "N",      "",   "0",
    "01/01/28", "12",       "Z",    "0",        "0",        "0",      "100"};

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardsDropFile,
    ::testing::Values(
        // ENiGMA's DOOR32.SYS for a stdio or a socket door: telnet, with no handle to give.
        BoardCase{"EnigmaDoor32",
                  joined({"2", "-1", "115200", "H-Door Test BBS", "1", "Jo Dee", "Sir Jd", "100",
                          "546", "1", "1"},
                         "\r\n"),
                  DropKind::door32, CommType::telnet, -1, "Jo Dee", "Sir Jd", 32760, 1,
                  CallerEmulation::ansi},
        // Synchronet's for a socket door: its duplicate of the caller's socket; LF alone where
        // the sysop asks for native line ends. A caller without ANSI is 0 on line 10.
        BoardCase{"SynchronetDoor32Socket",
                  joined({"2", "5", "57600", "Synchronet BBS for Linux  Version 3.20a", "12",
                          "John Doe", "Sir Jd", "50", "45", "0", "3"},
                         "\n"),
                  DropKind::door32, CommType::telnet, 5, "John Doe", "Sir Jd", 2700, 3,
                  CallerEmulation::ascii},
        // Synchronet's for a stdio door: local, with INVALID_SOCKET as the handle.
        BoardCase{"SynchronetDoor32Stdio",
                  joined({"0", "-1", "57600", "Synchronet BBS for Linux  Version 3.20a", "12",
                          "John Doe", "Sir Jd", "50", "45", "1", "3"},
                         "\r\n"),
                  DropKind::door32, CommType::local, -1, "John Doe", "Sir Jd", 2700, 3,
                  CallerEmulation::ansi},
        // Mystic's, as the DOOR32.SYS document its author wrote shows it, on an AVATAR caller.
        BoardCase{"MysticDoor32",
                  joined({"2", "332", "38400", "Mystic 1.07", "1", "John Doe", "Sir Jd", "255",
                          "58", "2", "1"},
                         "\r\n"),
                  DropKind::door32, CommType::telnet, 332, "John Doe", "Sir Jd", 3480, 1,
                  CallerEmulation::avatar},
        // WWIV's (bbs/dropfile.cpp) on Linux: comm type 0, and the seconds left on line 9
        // where the minutes belong; a RIP caller.
        BoardCase{"WwivDoor32",
                  joined({"0", "0", "38400", "WWIV 5.9.0", "1", "John Doe", "SIR JD", "30", "2640",
                          "3", "2"},
                         "\n"),
                  DropKind::door32, CommType::local, 0, "John Doe", "SIR JD", 2640, 2,
                  CallerEmulation::rip},
        BoardCase{"EnigmaDoorSys52", doorSys(kEnigmaDoorSys, kEnigmaDoorSysRest), DropKind::doorSys,
                  CommType::serial, -1, "Jo Dee", "Sir Jd", 15360, 1, CallerEmulation::ansi},
        // The short form as Synchronet writes it, padded with blank lines; a caller in NG.
        BoardCase{"SynchronetDoorSys31",
                  doorSys(kSynchronetDoorSys, std::vector<std::string>(21, "")), DropKind::doorSys,
                  CommType::local, -1, "John Doe", "", 2700, 3, CallerEmulation::ascii},
        // The short form of GAP, which the format comes from: 31 lines and no more.
        BoardCase{"GapDoorSys31", doorSys(kEnigmaDoorSys, {}), DropKind::doorSys, CommType::serial,
                  -1, "Jo Dee", "", 15360, 1, CallerEmulation::ansi},
        // WWIV's port has no colon.
        BoardCase{"WwivDoorSys",
                  [] {
                      std::vector<std::string> lines = kEnigmaDoorSys;
                      lines[0] = "COM0";
                      return doorSys(lines, kEnigmaDoorSysRest, "\n");
                  }(),
                  DropKind::doorSys, CommType::local, -1, "Jo Dee", "Sir Jd", 15360, 1,
                  CallerEmulation::ansi},
        // Synchronet's DORINFO1.DEF: upper case, 12 lines, 1 for ANSI.
        BoardCase{"SynchronetDorinfo",
                  joined({"THE BOARD", "SY", "SOP", "COM0", "57600 BAUD,N,8,1", "0", "JOHN", "DOE",
                          "HERE", "1", "50", "45"},
                         "\r\n"),
                  DropKind::dorinfo, CommType::local, -1, "JOHN DOE", "", 2700, 0,
                  CallerEmulation::ansi},
        // ENiGMA's: COM1, 2 for ANSI (RBBS's number), and a thirteenth line.
        BoardCase{"EnigmaDorinfo",
                  joined({"H-Door Test BBS", "Sy", "Sy", "COM1", "57600", "0", "Jo", "Dee", "", "2",
                          "10", "546", "-1"},
                         "\r\n"),
                  DropKind::dorinfo, CommType::serial, -1, "Jo Dee", "", 32760, 0,
                  CallerEmulation::ansi},
        // WWIV's with aliases allowed: the alias as the first name, no last name, no ANSI.
        BoardCase{"WwivDorinfo",
                  joined({"The Board", "Sy Sop", "", "COM0", "0 BAUD,N,8,1", "0", "SIR JD", "", "",
                          "0", "30", "44"},
                         "\n"),
                  DropKind::dorinfo, CommType::local, -1, "SIR JD", "", 2640, 0,
                  CallerEmulation::ascii}));

struct RefusedCase {
    const char* name;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
    std::string bytes;
    std::string reason;
};

class RefusedDropFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDropFile, SaysWhy) {
    const auto parsed = parseDropFile(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<DropFileError>(parsed));
    EXPECT_EQ(std::get<DropFileError>(parsed).reason, GetParam().reason);
}

std::vector<std::string> with(std::vector<std::string> lines, std::size_t number,
                              std::string text) {
    lines[number - 1] = std::move(text);
    return lines;
}

std::vector<std::string> cut(std::vector<std::string> lines, std::size_t count) {
    lines.resize(count);
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDropFile,
    ::testing::Values(
        RefusedCase{"Empty", "", "not a drop file (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF expected)"},
        RefusedCase{"Text", "hello\r\nworld\r\n",
                    "not a drop file (DOOR32.SYS, DOOR.SYS or DORINFOn.DEF expected)"},
        RefusedCase{"ShortDoor32", crlfFile(cut(door32Lines(), 10)),
                    "DOOR32.SYS of 10 lines (11 expected)"},
        RefusedCase{"Door32CommType", crlfFile(with(door32Lines(), 1, "3")),
                    "DOOR32.SYS line 1: comm type 0, 1 or 2 expected"},
        RefusedCase{"Door32Minutes", crlfFile(with(door32Lines(), 9, "lots")),
                    "DOOR32.SYS line 9: the minutes left expected"},
        RefusedCase{"Door32Node", crlfFile(with(door32Lines(), 11, "-1")),
                    "DOOR32.SYS line 11: the node number expected"},
        RefusedCase{"Door32NoCaller", crlfFile(with(with(door32Lines(), 6, " "), 7, "")),
                    "DOOR32.SYS names no caller"},
        RefusedCase{"ShortDoorSys", crlfFile(cut(doorSysLines(), 30)),
                    "DOOR.SYS of 30 lines (52 or 31 expected)"},
        RefusedCase{"DoorSysTime", crlfFile(with(with(doorSysLines(), 18, "x"), 19, "")),
                    "DOOR.SYS line 18: the seconds or minutes left expected"},
        RefusedCase{"ShortDorinfo", crlfFile(cut(dorinfoLines(), 11)),
                    "DORINFO.DEF of 11 lines (13 expected)"},
        RefusedCase{"HugeNumber", crlfFile(with(door32Lines(), 9, "99999999999999999999")),
                    "DOOR32.SYS line 9: the minutes left expected"}));

}  // namespace
}  // namespace obc
