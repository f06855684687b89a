// The standard streams of a DOS process: handles 0, 1 and 2, told apart from the console by
// IOCTL function 4400h, and written with function 40h.

#include <cerrno>

#include "dosrt/dos_calls.hpp"
#include "process/write_all.hpp"
#include "process/standard_streams.hpp"

namespace obc {
namespace {

constexpr std::uint16_t kIsDevice = 0x80;
constexpr std::uint16_t kConsoleInput = 0x01;
constexpr std::uint16_t kConsoleOutput = 0x02;

bool isConsole(std::uint16_t handle, std::uint16_t which) {
    const dosrt::Registers info = dosrt::dos(0x4400, handle);
    return !info.carry && (info.dx & kIsDevice) != 0 && (info.dx & which) != 0;
}

}  // namespace

StandardStreams StandardStreams::detect() {
    StandardStreams streams;
    streams.inputIsTerminal = isConsole(0, kConsoleInput);
    streams.outputIsTerminal = isConsole(1, kConsoleOutput);
    streams.errorIsTerminal = isConsole(2, kConsoleOutput);
    // A report is said once more on the console in text mode, so that it stands after the end.
    streams.terminalFd = streams.errorIsTerminal ? 2 : -1;
    return streams;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const dosrt::Registers written =
            dosrt::dos(0x4000, static_cast<std::uint16_t>(fd),
                       static_cast<std::uint16_t>(bytes.size()), dosrt::offsetOf(bytes.data()));
        if (written.carry || written.ax == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(written.ax);
    }
    return true;
}

}  // namespace obc
