#include <gtest/gtest.h>

#include <vector>

#include "run/command_line.hpp"

namespace obc {
namespace {

TEST(CommandLine, KnowsOnlyHelpAndVersion) {
    struct {
        std::vector<const char*> arguments;
        CommandAction action;
    } cases[] = {
        {{"obc-appgen"}, CommandAction::run},
        {{}, CommandAction::run},
        {{"obc-appgen", "--help"}, CommandAction::help},
        {{"obc-appgen", "--version"}, CommandAction::version},
        {{"obc-appgen", "-h"}, CommandAction::usageError},
        {{"obc-appgen", "--help", "--version"}, CommandAction::usageError},
        {{"obc-appgen", "--helpx"}, CommandAction::usageError},
        {{"obc-appgen", ""}, CommandAction::usageError},
        {{"obc-appgen", "JD.APP"}, CommandAction::usageError},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseCommandLine(c.arguments), c.action)
            << (c.arguments.size() > 1 ? c.arguments[1] : "(none)");
    }
}

}  // namespace
}  // namespace obc
