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

// Where the run's standard output goes: the saved-file line is read back from there.
constexpr const char* kOutputPath = "/tmp/obc-appgen-output";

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

// The page is the console: the failure report and its key prompt appear in the canvas, and the
// program's standard output is kept for the page.
obc::StandardStreams pageStreams(int outputFd) {
    obc::StandardStreams streams;
    streams.inputIsTerminal = true;
    streams.outputIsTerminal = true;
    streams.errorIsTerminal = false;
    streams.outputFd = outputFd;
    streams.errorFd = STDERR_FILENO;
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

void reportEnd(int status, const std::string& output) {
    std::string line = output;
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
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

int runOnce(obc::WebDevice& device, int outputFd) {
    obc::Console console(device);
    try {
        return obc::runApplication(console, pageStreams(outputFd));
    } catch (const obc::ProgramEnd& end) {
        return end.status;
    }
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
            const int outputFd = ::open(kOutputPath, O_RDWR | O_CREAT | O_TRUNC, 0600);
            if (outputFd < 0) {
                throw std::runtime_error("cannot keep the program's output");
            }
            const int status = runOnce(device, outputFd);
            ::close(outputFd);
            reportEnd(status, readWhole(kOutputPath).value_or(""));
            obc_page_wait_restart();
        }
    } catch (const std::exception& e) {
        const std::string line = std::string("obc-appgen: ") + e.what();
        obc_page_run_ended(1, line.c_str(), "", nullptr, -1);
        return 1;
    }
}
