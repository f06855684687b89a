// The entry point of the Windows program (obc-appgen.exe): one run on the console the program
// was started in. Every end, a crash included, gives the console back as it was found.

#include <windows.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/windows/console_hold.hpp"
#include "console/windows/windows_device.hpp"
#include "process/program_name.hpp"
#include "process/standard_streams.hpp"
#include "process/write_all.hpp"
#include "run/command_line.hpp"
#include "run/door_run.hpp"
#include "run/key_viewer.hpp"
#include "run/run_driver.hpp"

namespace {

constexpr int kFailureStatus = 1;

std::string utf8FromWide(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

int endWithMessage(std::string_view text) {
    (void)obc::writeAll(2, obc::messageLine(text));
    return kFailureStatus;
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* /*exception*/) {
    obc::ConsoleHold::emergencyGiveBack();
    return EXCEPTION_CONTINUE_SEARCH;
}

// One run on the console, or the keys shown as the program reads them (--keys). The console is
// given back when the device goes, so a failure is reported only after that, on the console as
// it was.
int runOnConsole(bool keys) {
    const obc::StandardStreams streams = obc::StandardStreams::detect();
    std::string failure;
    try {
        const std::unique_ptr<obc::WindowsDevice> device = obc::WindowsDevice::open();
        const auto console = std::make_unique<obc::Console>(*device);
        return keys ? obc::showKeys(*console) : obc::runApplication(*console, streams);
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unexpected failure";
    }
    return endWithMessage(failure);
}

}  // namespace

// What std::terminate calls: the console given back, then the end. In place of the C++ runtime's
// own handler, which names the exception with its demangler (some 45 kB of the program).
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    obc::ConsoleHold::emergencyGiveBack();
    std::abort();
}
}  // namespace __gnu_cxx

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) {
        words.push_back(utf8FromWide(argv[i]));
    }
    std::vector<const char*> pointers;
    for (const std::string& word : words) {
        pointers.push_back(word.c_str());
    }
    const obc::CommandLine line = obc::parseCommandLine(pointers);
    if (const auto status = obc::answerWithoutRunning(line)) {
        return *status;
    }
    if (line.window) {
        return endWithMessage("--window is not in this build: the console is the program's window");
    }
    if (line.door) {
        SetUnhandledExceptionFilter(onCrash);
        return obc::runDoor(line);
    }
    if (line.plain) {
        return endWithMessage("--plain is not in this build: the console shows the picture");
    }
    SetUnhandledExceptionFilter(onCrash);
    return runOnConsole(line.keys);
}
