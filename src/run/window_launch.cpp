#include "run/window_launch.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "process/display_names.hpp"
#include "process/program_name.hpp"

namespace obc {
namespace {

// The window program beside this program's own file, found through /proc, whatever the
// current directory or PATH.
std::string besideThisProgram() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof self) {
        return {};
    }
    const std::string_view path(self, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    // The window program's name: the program's own, with "-window".
    return std::string(path.substr(0, slash + 1)) + std::string(kProgramName) + "-window";
}

}  // namespace

bool hasControllingTerminal() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool windowByDefault() {
    return displayNamed() && !hasControllingTerminal();
}

std::string startWindow(std::span<const char* const> arguments, const std::string& installedPath) {
    std::vector<std::string> candidates;
    if (std::string beside = besideThisProgram(); !beside.empty()) {
        candidates.push_back(beside);
    }
    candidates.push_back(installedPath);
    int lastError = ENOENT;
    for (const std::string& path : candidates) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            argv.push_back(const_cast<char*>(arguments[i]));
        }
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        if (errno != ENOENT || lastError == ENOENT) {
            lastError = errno;
        }
    }
    return "cannot start the window program " + installedPath + ": " + std::strerror(lastError);
}

}  // namespace obc
