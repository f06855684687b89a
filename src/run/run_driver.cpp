#include "run/run_driver.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "appfile/app_file.hpp"
#include "console/program_end.hpp"
#include "process/program_name.hpp"
#include "process/write_all.hpp"
#include "record/app_record.hpp"
#include "record/saved_file.hpp"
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

// How one attempt of the run ended, and the file a completed one saved.
struct Attempt {
    enum class End { completed, aborted, restart } end;
    SavedFile saved;
};

void showRestartNotice(Console& console) {
    console.clearScreen();
    for (std::string_view line : kRestartNotice) {
        console.writeLine(line);
    }
    console.pause(kRestartPauseSeconds);
}

Attempt runAttempt(Console& console, const StandardStreams& streams, const RunSettings& settings,
                   AppRecord& record) {
    using End = Attempt::End;
    console.clearScreen();
    console.enterColourMode();
    console.setColour(PaletteFade::fadeAttribute);  // the title screen's credits fade in it
    showTitleScreen(console);
    const KindChoice choice = selectKind(console);
    if (choice == aborted) {
        return {End::aborted, {}};
    }
    record.kind = *choice;
    if (settings.progress != nullptr) {
        settings.progress->kind = *choice;
    }
    if (fillInfoform(console, *choice, record) == FormResult::noInitials) {
        showRestartNotice(console);
        return {End::restart, {}};
    }
    SavedFile saved = writeAppFile(record, console, streams, settings.place);
    if (settings.progress != nullptr) {
        settings.progress->saved = saved;
    }
    showClosingScreen(console, saved);
    return {End::completed, std::move(saved)};
}

// Once the screen is gone, says on standard output which file the run left behind, under the
// name given to the file system. A failure to say so is reported on standard error; the file
// itself is saved either way.
void reportSavedFile(const StandardStreams& streams, const SavedFile& saved) {
    if (!writeAll(streams.outputFd, messageLine("application saved as " + saved.path))) {
        writeAll(streams.errorFd,
                 messageLine(std::string("cannot report the saved file: ") + std::strerror(errno)));
    }
}

}  // namespace

int runApplication(Console& console, const StandardStreams& streams, const RunSettings& settings) {
    AppRecord record;
    const int status = statusOfRun([&] {
        for (;;) {
            const Attempt attempt = runAttempt(console, streams, settings, record);
            console.enterTextMode();
            if (attempt.end == Attempt::End::completed && settings.reportSaved) {
                reportSavedFile(streams, attempt.saved);
            }
            if (attempt.end != Attempt::End::restart) {
                return 0;
            }
        }
    });
    // The break prompt and the failure report give the console back themselves; this only
    // makes sure of it.
    if (console.inColourMode()) {
        console.enterTextMode();
    }
    return status;
}

}  // namespace obc
