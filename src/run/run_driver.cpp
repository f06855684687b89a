#include "run/run_driver.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "appfile/app_file.hpp"
#include "appfile/file_name.hpp"
#include "console/program_end.hpp"
#include "process/fd_io.hpp"
#include "process/program_name.hpp"
#include "record/app_record.hpp"
#include "screens/closing_screen.hpp"
#include "screens/infoform.hpp"
#include "screens/palette_fade.hpp"
#include "screens/title_screen.hpp"
#include "screens/type_selector.hpp"

namespace obc {
namespace {

constexpr int kRestartPauseSeconds = 5;

constexpr std::string_view kRestartNotice[] = {
    "u NeeD To eNTeR SoMe SoRT oF iNiTiaLS FoR THe PRoGRaM",
    "2 NaMe De aPP!",
    "",
    "ReSTaRTiNG aPP GeNeRaToR",
};

// How one attempt of the run ended.
enum class Attempt { completed, aborted, restart };

void showRestartNotice(Console& console) {
    console.clearScreen();
    for (std::string_view line : kRestartNotice) {
        console.writeLine(line);
    }
    console.pause(kRestartPauseSeconds);
}

Attempt runAttempt(Console& console, const StandardStreams& streams, AppRecord& record) {
    console.clearScreen();
    console.enterColourMode();
    console.setColour(PaletteFade::fadeAttribute);  // the title screen's credits fade in it
    showTitleScreen(console);
    const KindChoice choice = selectKind(console);
    if (choice == aborted) {
        return Attempt::aborted;
    }
    record.kind = *choice;
    if (fillInfoform(console, *choice, record) == FormResult::noInitials) {
        showRestartNotice(console);
        return Attempt::restart;
    }
    writeAppFile(record, console, streams);
    showClosingScreen(console, record.initials);
    return Attempt::completed;
}

// Once the screen is gone, says on standard output which file the run left behind, under the
// name given to the file system. A failure to say so is reported on standard error; the file
// itself is saved either way.
void reportSavedFile(const StandardStreams& streams, std::string_view cutInitials) {
    const FilePath file = appFilePath(cutInitials);
    const std::string name = file.failure ? appFileName(cutInitials) : file.path;
    if (!writeAll(streams.outputFd, messageLine("application saved as " + name))) {
        writeAll(streams.errorFd,
                 messageLine(std::string("cannot report the saved file: ") + std::strerror(errno)));
    }
}

}  // namespace

int runApplication(Console& console, const StandardStreams& streams) {
    AppRecord record;
    try {
        for (;;) {
            const Attempt attempt = runAttempt(console, streams, record);
            console.enterTextMode();
            if (attempt == Attempt::completed) {
                reportSavedFile(streams, record.initials);
            }
            if (attempt != Attempt::restart) {
                return 0;
            }
        }
    } catch (const ProgramEnd& end) {
        // The break prompt and the failure report give the console back themselves; this only
        // makes sure of it.
        if (console.inColourMode()) {
            console.enterTextMode();
        }
        return end.status;
    }
}

}  // namespace obc
