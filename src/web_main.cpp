// The entry of the web page: runs the application generator on the page's canvas, again and
// again, each run started by the page.

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "console/vga/vga_font.hpp"
#include "console/web/packed_font.hpp"
#include "console/web/web_device.hpp"
#include "process/program_name.hpp"
#include "process/standard_streams.hpp"
#include "run/run_driver.hpp"

// A run has ended: the page shows `line` (the saved-file line, or what ended the run) and, for a
// saved file, offers it as a download named `name`.
EM_JS(void, obc_page_run_ended,
      (int status, const char* line, const char* name, const void* bytes, int size), {
          obcPage.runEnded(status, UTF8ToString(line), size >= 0 ? UTF8ToString(name) : null,
                           size >= 0 ? HEAPU8.slice(bytes, bytes + size) : null);
      });
// Resolves when the applicant asks for another run.
EM_ASYNC_JS(void, obc_page_wait_restart, (), { await obcPage.waitForRestart(); });

namespace {

// Where the run's standard output and standard error go: the saved-file line and the failure
// report are read back from there for the page.
constexpr const char* kOutputPath = "/tmp/obc-appgen-output";
constexpr const char* kErrorPath = "/tmp/obc-appgen-errors";

std::optional<std::string> readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (got < 0) {
        return std::nullopt;
    }
    return content;
}

// The page is the console: the failure report and its key prompt appear in the canvas. Standard
// output and error are kept for the page, which shows them once the canvas is given back, as a
// terminal's shell would.
obc::StandardStreams pageStreams(int outputFd, int errorFd) {
    obc::StandardStreams streams;
    streams.inputIsTerminal = true;
    streams.outputIsTerminal = true;
    streams.errorIsTerminal = true;
    streams.outputFd = outputFd;
    streams.errorFd = errorFd;
    // What must stand on the terminal after the end stands on the page.
    streams.terminalFd = errorFd;
    return streams;
}

// The path of the saved file, from the line that names it ("... saved as PATH").
std::optional<std::string> savedPath(std::string_view line) {
    constexpr std::string_view kMarker = " saved as ";
    const auto at = line.find(kMarker);
    if (at == std::string_view::npos || !line.ends_with('\n')) {
        return std::nullopt;
    }
    line.remove_suffix(1);
    return std::string(line.substr(at + kMarker.size()));
}

// The lines of a text without the line breaks around them.
std::string trimmed(std::string_view text) {
    constexpr std::string_view kBreaks = "\r\n";
    const auto first = text.find_first_not_of(kBreaks);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(kBreaks) - first + 1));
}

// Tells the page how the run ended: its output and errors, and the saved file if there is one.
void reportEnd(int status, const std::string& output, const std::string& errors) {
    const std::string line = trimmed(output + errors);
    const std::optional<std::string> path = status == 0 ? savedPath(output) : std::nullopt;
    const std::optional<std::string> content = path ? readWhole(*path) : std::nullopt;
    if (!content) {
        obc_page_run_ended(status, line.c_str(), "", nullptr, -1);
        return;
    }
    const auto slash = path->find_last_of('/');
    const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
    obc_page_run_ended(status, line.c_str(), name.c_str(), content->data(),
                       static_cast<int>(content->size()));
}

int openFresh(const char* path) {
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        throw std::runtime_error(std::string("cannot keep the program's output in ") + path);
    }
    return fd;
}

// One run of the program from its title screen.
void runOnce(obc::WebDevice& device) {
    const int outputFd = openFresh(kOutputPath);
    const int errorFd = openFresh(kErrorPath);
    obc::Console console(device);
    int status = 0;
    try {
        status = obc::runApplication(console, pageStreams(outputFd, errorFd));
    } catch (const obc::ProgramEnd& end) {
        status = end.status;
    }
    ::close(outputFd);
    ::close(errorFd);
    reportEnd(status, readWhole(kOutputPath).value_or(""), readWhole(kErrorPath).value_or(""));
}

}  // namespace

int main() {
    try {
        const obc::VgaFont& font = obc::packedFont();
        obc::WebDevice device(font);
        // The application files are written in the home directory of the page's file system.
        if (::chdir("/home/web_user") != 0) {
            throw std::runtime_error("no home directory in the page's file system");
        }
        for (;;) {
            runOnce(device);
            obc_page_wait_restart();
        }
    } catch (const std::exception& e) {
        const std::string line = std::string(obc::kProgramName) + ": " + e.what();
        obc_page_run_ended(1, line.c_str(), "", nullptr, -1);
        return 1;
    }
}
