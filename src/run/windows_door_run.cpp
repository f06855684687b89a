// The door on a Windows board: the caller DOOR32.SYS hands over as an inherited Winsock socket
// (comm type 2), or the sysop at the board's own console (comm type 0).
#include <winsock2.h>

#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/console.hpp"
#include "console/windows/windows_device.hpp"
#include "door/caller_folder.hpp"
#include "door/door_log.hpp"
#include "door/drop_file_load.hpp"
#include "door/limited_device.hpp"
#include "door/windows/caller_device.hpp"
#include "door/windows/windows_spool.hpp"
#include "door/windows/winsock_connection.hpp"
#include "process/program_name.hpp"
#include "process/write_all.hpp"
#include "run/door_run.hpp"
#include "run/key_viewer.hpp"
#include "run/run_driver.hpp"

namespace obc {
namespace {

using namespace std::chrono_literals;

constexpr double kDefaultIdleMinutes = 10;
constexpr const char* kDefaultSpool = "applications";
constexpr std::string_view kTimeUpNotice = "Your time is up: back to the board.";
// How long the notice of a limit waits for a caller to take it, and then stays on its screen.
constexpr auto kNoticePatience = 250ms;
constexpr auto kLastWordsPause = 3000ms;

// The minutes as --idle gave them, to six places at most, without the zeros after them: in
// integers, since printing a double would bring the C runtime's float formatting into the program.
std::string idleNotice(double minutes) {
    const auto millionths = static_cast<long long>(minutes * 1'000'000 + 0.5);
    std::string shown = std::to_string(millionths / 1'000'000);
    std::string places = std::to_string(millionths % 1'000'000);
    places.insert(0, 6 - places.size(), '0');
    places.erase(places.find_last_not_of('0') + 1);
    if (!places.empty()) {
        shown += "." + places;
    }
    return "No key for " + shown + " minutes: back to the board.";
}

// A failure report stays on the caller's screen with its key prompt; nothing goes to the
// standard streams, which lead to the board.
StandardStreams doorStreams() {
    StandardStreams streams;
    streams.inputIsTerminal = true;
    streams.outputIsTerminal = true;
    return streams;
}

// The picture as a BBS terminal shows it, in the character set the sysop names or the one the
// caller's terminal is found to read.
CallerDevice::Options callerOptions(const CommandLine& line) {
    CallerDevice::Options options;
    if (line.callerCharset) {
        options.profile.characters = *line.callerCharset;
    } else {
        options.askCharacters = true;
    }
    return options;
}

// One run for a caller whose door could start.
class WindowsDoorRun {
public:
    WindowsDoorRun(const CommandLine& line, const DropFile& file, const WindowsSpool& spool)
        : line_(line),
          file_(file),
          spool_(spool),
          log_{file.node,
               callerFolderName(file.alias.empty() ? file.realName : file.alias),
               {},
               {}} {}

    int run() {
        const HeldFolder folder = spool_.callerFolder(log_.caller);
        if (file_.comm == CommType::local) {
            const std::unique_ptr<WindowsDevice> device = WindowsDevice::open();
            return runOn(*device, nullptr, folder);
        }
        const WinsockSession winsock;
        const auto handle = static_cast<std::uintptr_t>(file_.handle);
        if (file_.comm != CommType::telnet || file_.handle < 0 ||
            !WinsockConnection::isConnectedSocket(handle)) {
            throw std::runtime_error("no connection to the caller: the drop file's handle " +
                                     std::to_string(file_.handle) + " is no socket here");
        }
        if (file_.emulation == CallerEmulation::ascii) {
            throw std::runtime_error(
                "the caller's terminal takes ASCII alone: this build draws for ANSI terminals");
        }
        WinsockConnection connection(static_cast<SOCKET>(handle));
        try {
            CallerDevice device(connection, callerOptions(line_));
            return runOn(device, &device, folder);
        } catch (const CallerHungUp&) {
            finish("ended: hung up");
            return 0;
        }
    }

    // Says in door.log how the run ended.
    void finish(const std::string& outcome) {
        log_.kind = progress_.kind;
        log_.outcome = outcome;
        std::string error;
        if (!spool_.log(doorLogLine(std::time(nullptr), log_), error)) {
            writeAll(2, messageLine("cannot write " + spool_.path() + "/door.log: " + error));
        }
    }

private:
    // `caller`: the caller's device, where the run is for a board's caller.
    int runOn(Device& device, CallerDevice* caller, const HeldFolder& folder) {
        const double idleMinutes = line_.idleMinutes.value_or(kDefaultIdleMinutes);
        LimitedDevice::Limits limits{std::chrono::seconds(file_.secondsLeft), std::nullopt};
        if (idleMinutes > 0) {
            limits.idle = std::chrono::duration_cast<Time>(
                std::chrono::duration<double, std::ratio<60>>(idleMinutes));
        }
        LimitedDevice limited(device, limits);
        if (caller != nullptr) {
            caller->limitWrites({[&limited] { return limited.nextLimit(); },
                                 [&limited] { limited.checkLimits(); }});
        }
        Console console(limited);
        try {
            if (line_.keys) {
                const int status = showKeys(console);
                finish("ended: keys shown");
                return status;
            }
            const int status = runApplication(console, doorStreams(),
                                              {FilePlace{folder.path(), {}}, false, &progress_});
            finish(outcomeOf(status));
            return status;
        } catch (const DoorLimitReached& reached) {
            device.enterTextMode();
            const bool timeUp = reached.limit == DoorLimitReached::Limit::time;
            const std::string notice =
                timeUp ? std::string(kTimeUpNotice) : idleNotice(idleMinutes);
            // A caller who has stopped reading does not hold the door up with its last words.
            const bool said =
                caller != nullptr && caller->sayWithin(notice + "\r\n", kNoticePatience);
            const char* limit = timeUp ? "time up" : "idle";
            finish(progress_.saved ? savedOutcome() + ", then " + limit
                                   : std::string("ended: ") + limit);
            if (said) {
                caller->holdLastWords(kLastWordsPause);
            }
            return 0;
        }
    }

    // "file Sir_Jd/JD.APP": the saved file's path within the spool.
    std::string savedOutcome() const {
        return "file " + progress_.saved->path.substr(spool_.path().size() + 1);
    }

    std::string outcomeOf(int status) const {
        if (progress_.saved) {
            return savedOutcome();
        }
        return status == 0 ? "ended: without a file" : "ended: the file failed";
    }

    const CommandLine& line_;
    const DropFile& file_;
    const WindowsSpool& spool_;
    DoorRunLog log_;
    RunProgress progress_;
};

int refuse(const std::string& message) {
    writeAll(2, messageLine(message));
    return 1;
}

}  // namespace

int runDoor(const CommandLine& line) {
    if (line.plain) {
        return refuse("--plain is not in this build: the caller is shown the picture");
    }
    if (line.boardPort) {
        return refuse("--board-port is not in this build: a Windows board hands the socket over");
    }
    auto loaded = loadDropFile(*line.door);
    std::unique_ptr<WindowsSpool> spool;
    try {
        spool = std::make_unique<WindowsSpool>(line.spool.value_or(kDefaultSpool));
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
    if (auto* error = std::get_if<DropFileError>(&loaded)) {
        std::string ignored;
        spool->log(doorLogLine(std::time(nullptr), {0, "-", {}, "refused: " + error->reason}),
                   ignored);
        return refuse(error->reason);
    }
    WindowsDoorRun run(line, std::get<DropFile>(loaded), *spool);
    try {
        return run.run();
    } catch (const std::exception& e) {
        run.finish(std::string("ended: ") + e.what());
        return refuse(e.what());
    }
}

}  // namespace obc
