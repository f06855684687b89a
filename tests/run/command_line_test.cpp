#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run/command_line.hpp"

namespace obc {
namespace {

struct Expected {
    CommandAction action;
    bool window = false;
    std::optional<std::string> font = std::nullopt;
    std::optional<std::string> door = std::nullopt;
    std::optional<std::string> spool = std::nullopt;
    std::optional<double> idleMinutes = std::nullopt;
    bool plain = false;
    bool keys = false;
};

TEST(CommandLine, KnowsTheWindowTheFontTheDoorHelpAndVersion) {
    struct {
        std::vector<const char*> arguments;
        Expected expected;
    } cases[] = {
        {{"obc-appgen"}, {CommandAction::run}},
        {{}, {CommandAction::run}},
        {{"obc-appgen", "--help"}, {CommandAction::help}},
        {{"obc-appgen", "--version"}, {CommandAction::version}},
        {{"obc-appgen", "--window"}, {CommandAction::run, true}},
        {{"obc-appgen", "--window", "--font", "a.psf"}, {CommandAction::run, true, "a.psf"}},
        {{"obc-appgen", "--font", "a.psf", "--window"}, {CommandAction::run, true, "a.psf"}},
        {{"obc-appgen", "--font", "/f/b.psf.gz"}, {CommandAction::run, true, "/f/b.psf.gz"}},
        {{"obc-appgen", "--font=c.psf"}, {CommandAction::run, true, "c.psf"}},
        {{"obc-appgen", "--font", "--window"}, {CommandAction::run, true, "--window"}},
        {{"obc-appgen", "--font"}, {CommandAction::usageError}},
        {{"obc-appgen", "--font="}, {CommandAction::usageError}},
        {{"obc-appgen", "--font", ""}, {CommandAction::usageError}},
        {{"obc-appgen", "--font", "a", "--font", "b"}, {CommandAction::usageError}},
        {{"obc-appgen", "--window", "--window"}, {CommandAction::usageError}},
        {{"obc-appgen", "--window", "--help"}, {CommandAction::usageError}},
        {{"obc-appgen", "-h"}, {CommandAction::usageError}},
        {{"obc-appgen", "--help", "--version"}, {CommandAction::usageError}},
        {{"obc-appgen", "--helpx"}, {CommandAction::usageError}},
        {{"obc-appgen", ""}, {CommandAction::usageError}},
        {{"obc-appgen", "JD.APP"}, {CommandAction::usageError}},
        // The door and its own options, which need it and never go with the window.
        {{"obc-appgen", "--door", "DOOR32.SYS"}, {CommandAction::run, false, {}, "DOOR32.SYS"}},
        {{"obc-appgen", "--door=/n/1/door.sys", "--spool", "s", "--idle", "0.5"},
         {CommandAction::run, false, {}, "/n/1/door.sys", "s", 0.5}},
        {{"obc-appgen", "--idle=0", "--door", "d"}, {CommandAction::run, false, {}, "d", {}, 0}},
        {{"obc-appgen", "--door", "d", "--idle", "1440"},
         {CommandAction::run, false, {}, "d", {}, 1440}},
        // Minutes read as the nearest double, as written.
        {{"obc-appgen", "--door", "d", "--idle", "0.1"},
         {CommandAction::run, false, {}, "d", {}, 0.1}},
        {{"obc-appgen", "--door", "d", "--idle", "002.50"},
         {CommandAction::run, false, {}, "d", {}, 2.5}},
        {{"obc-appgen", "--door", "d", "--idle", "1440.000000000000000000001"},
         {CommandAction::run, false, {}, "d", {}, 1440}},
        {{"obc-appgen", "--door", "d", "--idle", "7."},
         {CommandAction::run, false, {}, "d", {}, 7}},
        {{"obc-appgen", "--door", "d", "--idle", ".25"},
         {CommandAction::run, false, {}, "d", {}, 0.25}},
        {{"obc-appgen", "--door"}, {CommandAction::usageError}},
        {{"obc-appgen", "--door="}, {CommandAction::usageError}},
        {{"obc-appgen", "--door", "a", "--door", "b"}, {CommandAction::usageError}},
        {{"obc-appgen", "--door", "d", "--window"}, {CommandAction::usageError}},
        {{"obc-appgen", "--door", "d", "--font", "f"}, {CommandAction::usageError}},
        {{"obc-appgen", "--spool", "s"}, {CommandAction::usageError}},
        {{"obc-appgen", "--idle", "5"}, {CommandAction::usageError}},
        {{"obc-appgen", "--door", "d", "--idle", "-1"}, {CommandAction::usageError}},
        {{"obc-appgen", "--door", "d", "--idle", "1e3"}, {CommandAction::usageError}},
        {{"obc-appgen", "--door", "d", "--idle", "1441"}, {CommandAction::usageError}},
        {{"obc-appgen", "--door", "d", "--idle", "1440.0000000001"}, {CommandAction::usageError}},
        {{"obc-appgen", "--door", "d", "--idle", "12345678901234567890"},
         {CommandAction::usageError}},
        {{"obc-appgen", "--door", "d", "--idle", "."}, {CommandAction::usageError}},
        {{"obc-appgen", "--door", "d", "--idle", "1.2.3"}, {CommandAction::usageError}},
        {{"obc-appgen", "--doorway", "d"}, {CommandAction::usageError}},
        // The plain mode, on the terminal or for every caller of a door; never in the window.
        {{"obc-appgen", "--plain"}, {.action = CommandAction::run, .plain = true}},
        {{"obc-appgen", "--door", "d", "--plain"},
         {.action = CommandAction::run, .door = "d", .plain = true}},
        {{"obc-appgen", "--plain", "--plain"}, {CommandAction::usageError}},
        {{"obc-appgen", "--plain", "--window"}, {CommandAction::usageError}},
        {{"obc-appgen", "--font", "f", "--plain"}, {CommandAction::usageError}},
        {{"obc-appgen", "--plain=yes"}, {CommandAction::usageError}},
        // The keys shown in place of a run, on the terminal or for a door's caller.
        {{"obc-appgen", "--keys"}, {.action = CommandAction::run, .keys = true}},
        {{"obc-appgen", "--door", "d", "--keys"},
         {.action = CommandAction::run, .door = "d", .keys = true}},
        {{"obc-appgen", "--keys", "--keys"}, {CommandAction::usageError}},
        {{"obc-appgen", "--keys", "--window"}, {CommandAction::usageError}},
        {{"obc-appgen", "--keys", "--plain"}, {CommandAction::usageError}},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (std::size_t i = 1; i < c.arguments.size(); ++i) {
            shown += std::string(" ") + c.arguments[i];
        }
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.expected.action) << shown;
        if (c.expected.action == CommandAction::run) {
            EXPECT_EQ(line.window, c.expected.window) << shown;
            EXPECT_EQ(line.font, c.expected.font) << shown;
            EXPECT_EQ(line.door, c.expected.door) << shown;
            EXPECT_EQ(line.spool, c.expected.spool) << shown;
            EXPECT_EQ(line.idleMinutes, c.expected.idleMinutes) << shown;
            EXPECT_EQ(line.plain, c.expected.plain) << shown;
            EXPECT_EQ(line.keys, c.expected.keys) << shown;
        }
    }
}

// The board's port and the caller's character set: with the door only, each once, and only
// values that mean something.
TEST(CommandLineTest, BoardPortAndCallerCharsetGoWithTheDoor) {
    const CommandLine line = parseCommandLine(std::vector<const char*>{
        "obc-appgen", "--door", "d", "--board-port", "65535", "--caller-charset=utf-8"});
    EXPECT_EQ(line.action, CommandAction::run);
    EXPECT_EQ(line.boardPort, 65535);
    EXPECT_EQ(line.callerCharset, CharacterSet::utf8);
    EXPECT_EQ(parseCommandLine(std::vector<const char*>{"obc-appgen", "--door", "d",
                                                        "--caller-charset", "cp437"})
                  .callerCharset,
              CharacterSet::cp437);
    for (const std::vector<const char*>& refused : std::vector<std::vector<const char*>>{
             {"obc-appgen", "--board-port", "2000"},
             {"obc-appgen", "--caller-charset", "cp437"},
             {"obc-appgen", "--door", "d", "--board-port", "0"},
             {"obc-appgen", "--door", "d", "--board-port", "65536"},
             {"obc-appgen", "--door", "d", "--board-port", "-1"},
             {"obc-appgen", "--door", "d", "--board-port", "localhost:2000"},
             {"obc-appgen", "--door", "d", "--board-port", "1", "--board-port", "2"},
             {"obc-appgen", "--door", "d", "--caller-charset", "latin1"},
             {"obc-appgen", "--door", "d", "--caller-charset", "UTF8"}}) {
        EXPECT_EQ(parseCommandLine(refused).action, CommandAction::usageError) << refused[2];
    }
}

}  // namespace
}  // namespace obc
