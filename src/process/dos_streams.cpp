// The standard streams of a DOS process: handles 0, 1 and 2, told apart from the console by
// IOCTL function 4400h, and written with function 40h. They are text streams, as a DOS C
// library's are: a line ended by LF alone goes out ended by CR LF, to a file as to the console.

#include <cerrno>

#include "dosrt/dos_calls.hpp"
#include "process/standard_streams.hpp"
#include "process/write_all.hpp"

namespace obc {
namespace {

constexpr std::uint16_t kIsDevice = 0x80;
constexpr std::uint16_t kConsoleInput = 0x01;
constexpr std::uint16_t kConsoleOutput = 0x02;

bool isConsole(std::uint16_t handle, std::uint16_t which) {
    const dosrt::Registers info = dosrt::dos(0x4400, handle);
    return !info.carry && (info.dx & kIsDevice) != 0 && (info.dx & which) != 0;
}

bool writeBytes(std::uint16_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const dosrt::Registers written =
            dosrt::dos(0x4000, handle, static_cast<std::uint16_t>(bytes.size()),
                       dosrt::offsetOf(bytes.data()));
        if (written.carry || written.ax == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(written.ax);
    }
    return true;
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
    const auto handle = static_cast<std::uint16_t>(fd);
    for (std::size_t lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n')) {
        const bool bare = lf == 0 || bytes[lf - 1] != '\r';
        if (!writeBytes(handle, bytes.substr(0, bare ? lf : lf + 1)) ||
            (bare && !writeBytes(handle, "\r\n"))) {
            return false;
        }
        bytes.remove_prefix(lf + 1);
    }
    return writeBytes(handle, bytes);
}

}  // namespace obc
