#include <cstdio>
#include <span>
#include <string_view>

#include "run/command_line.hpp"

namespace {

int print(std::FILE* stream, std::string_view text, int status) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return std::fflush(stream) == 0 ? status : 1;
}

}  // namespace

// Argument handling only, until the terminal device is in place.
int main(int argc, char** argv) {
    using obc::CommandAction;
    switch (
        obc::parseCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)))) {
        case CommandAction::help:
            return print(stdout, obc::kHelpText, 0);
        case CommandAction::version:
            return print(stdout, "obc-appgen " OBC_VERSION "\n", 0);
        case CommandAction::usageError:
            return print(stderr, obc::kUsageLine, 2);
        case CommandAction::run:
            break;
    }
    return print(stderr, "obc-appgen: not yet wired to the terminal\n", 1);
}
