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
};

TEST(CommandLine, KnowsTheWindowTheFontHelpAndVersion) {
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
        }
    }
}

}  // namespace
}  // namespace obc
