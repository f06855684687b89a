#include "run/door_run.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "console/console.hpp"
#include "console/terminal/profile/terminal_choice.hpp"
#include "console/terminal/profile/terminal_facts.hpp"
#include "console/terminal/terminal_device.hpp"
#include "door/board_socket.hpp"
#include "door/caller_folder.hpp"
#include "door/connection_choice.hpp"
#include "door/door_log.hpp"
#include "door/drop_file_load.hpp"
#include "door/last_words.hpp"
#include "door/limited_device.hpp"
#include "door/spool.hpp"
#include "process/end_by_signal.hpp"
#include "process/fd_io.hpp"
#include "process/program_name.hpp"
#include "run/door_terms.hpp"
#include "run/key_viewer.hpp"
#include "run/run_driver.hpp"

namespace obc {
namespace {

// How long the notice of a limit waits for a caller to take it, in milliseconds.
constexpr int kNoticePatience = 250;

// The connection a door's run goes over; closed at the end when the door opened it.
struct Connection {
    ConnectionKind kind = ConnectionKind::none;
    int fd = -1;
    bool owned = false;

    Connection() = default;
    ~Connection() {
        if (owned) {
            ::close(fd);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

void openConnection(const CommandLine& line, const DropFile& file, Connection& connection) {
    if (line.boardPort) {
        connection.fd = connectToBoard(*line.boardPort);
        connection.kind = ConnectionKind::boardSocket;
        connection.owned = true;
        return;
    }
    const bool socket = file.comm == CommType::telnet && isConnectedSocket(file.handle);
    const int terminal = socket ? -1 : ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    connection.kind = chooseConnection(file, socket, terminal >= 0);
    connection.fd = socket ? file.handle : terminal;
    connection.owned = terminal >= 0;
}

// How the picture goes to the caller: the sysop's own terminal as the program always draws on
// it; a board's caller as a BBS terminal shows it, in the character set the sysop names or, on a
// socket, the one its terminal is found to read.
//
// The plain mode goes to a caller whose drop file says ASCII, in 7-bit ASCII, and to every caller
// with --plain, in code page 437; it asks the caller's terminal nothing, so the sysop's
// --caller-charset alone changes that.
TerminalDevice::Options deviceOptions(ConnectionKind kind, const CommandLine& line,
                                      CallerEmulation emulation) {
    const bool ascii = emulation == CallerEmulation::ascii;
    const bool plain = line.plain || ascii;
    TerminalDevice::Options options;
    if (kind == ConnectionKind::localTerminal) {
        const TerminalFacts facts = readTerminalFacts();
        options.profile = plain ? plainProfileFor(facts) : chooseProfile(facts);
    } else {
        options.profile =
            plain ? plainProfile(ascii ? CharacterSet::ascii : CharacterSet::cp437, true)
                  : boardCallerProfile();
        options.telnet = kind == ConnectionKind::telnetSocket;
        options.rawSocket = kind == ConnectionKind::boardSocket;
        if (line.callerCharset) {
            options.profile.characters = *line.callerCharset;
        } else {
            options.askCharacters = !plain && (options.telnet || options.rawSocket);
        }
    }
    options.endBySignal = false;   // the end is logged first
    options.suspendByKey = false;  // there is no shell to stop to
    return options;
}

std::string signalName(int signal) {
    const char* name = sigabbrev_np(signal);
    return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

// One run for a caller whose door could start.
class DoorRun {
public:
    DoorRun(const CommandLine& line, const DropFile& file, const Spool& spool)
        : line_(line), file_(file), spool_(spool), log_{file.node, folderNameOf(file), {}, {}} {}

    int run() {
        const OpenFolder folder = spool_.callerFolder(log_.caller);
        Connection connection;
        openConnection(line_, file_, connection);
        if (connection.kind == ConnectionKind::none) {
            throw std::runtime_error("no connection to the caller: the drop file's handle " +
                                     std::to_string(file_.handle) +
                                     " is no socket here, and there is no terminal");
        }
        try {
            TerminalDevice device(connection.fd,
                                  deviceOptions(connection.kind, line_, file_.emulation));
            return runOn(device, connection.fd, folder);
        } catch (const TerminalEnded& ended) {
            endSignal_ = ended.signal;
            finish(ended.signal == SIGHUP ? "ended: hung up"
                                          : "ended: " + signalName(ended.signal));
            return 0;
        }
    }

    // The run ended by a signal, or by the caller hanging up: the process ends by it, as the
    // program ends on a terminal.
    void endAsSignalled() const {
        if (endSignal_ != 0) {
            endBySignal(endSignal_);
        }
    }

    // Says in door.log how the run ended.
    void finish(const std::string& outcome) {
        log_.kind = progress_.kind;
        log_.outcome = outcome;
        if (!spool_.log(doorLogLine(std::time(nullptr), log_))) {
            writeAll(2, messageLine("cannot write " + spool_.path() +
                                    "/door.log: " + std::strerror(errno)));
        }
    }

private:
    static std::string folderNameOf(const DropFile& file) {
        return callerFolderName(file.alias.empty() ? file.realName : file.alias);
    }

    int runOn(TerminalDevice& device, int fd, const OpenFolder& folder) {
        const double idleMinutes = line_.idleMinutes.value_or(kDefaultIdleMinutes);
        LimitedDevice limited(device, doorLimits(file_, idleMinutes));
        device.limitWrites(
            {[&limited] { return limited.nextLimit(); }, [&limited] { limited.checkLimits(); }});
        Console console(limited);
        try {
            if (line_.keys) {
                const int status = showKeys(console);
                finish("ended: keys shown");
                return status;
            }
            const int status =
                runApplication(console, doorStreams(),
                               {FilePlace{folder.path(), folder.handle()}, false, &progress_});
            finish(runOutcome(progress_, spool_.path(), status));
            return status;
        } catch (const DoorLimitReached& reached) {
            device.enterTextMode();
            const bool timeUp = reached.limit == DoorLimitReached::Limit::time;
            const std::string notice =
                timeUp ? std::string(kTimeUpNotice) : idleNotice(idleMinutes);
            // A caller who has stopped reading does not hold the door up with its last words.
            const bool said = writeWithin(fd, lastWordsLine(fd, notice), kNoticePatience);
            const char* limit = timeUp ? "time up" : "idle";
            finish(limitOutcome(progress_, spool_.path(), limit));
            if (said) {
                holdLastWords(fd);
            }
            return 0;
        }
    }

    const CommandLine& line_;
    const DropFile& file_;
    const Spool& spool_;
    DoorRunLog log_;
    RunProgress progress_;
    int endSignal_ = 0;
};

// Where the standard error is a terminal, it is the caller's screen (a stdio door) or the
// sysop's: the message stays readable there before the board takes the screen back.
int refuse(const std::string& message) {
    if (::isatty(2) != 1) {
        writeAll(2, messageLine(message));
        return 1;
    }
    std::string line = messageLine(message);
    line.pop_back();
    writeAll(2, lastWordsLine(2, line));
    holdLastWords(2);
    return 1;
}

}  // namespace

int runDoor(const CommandLine& line) {
    auto loaded = loadDropFile(*line.door);
    std::unique_ptr<Spool> spool;
    try {
        spool = std::make_unique<Spool>(line.spool.value_or(kDefaultSpool));
    } catch (const std::system_error& e) {
        return refuse(e.what());
    }
    if (auto* error = std::get_if<DropFileError>(&loaded)) {
        spool->log(doorLogLine(std::time(nullptr), {0, "-", {}, "refused: " + error->reason}));
        return refuse(error->reason);
    }
    DoorRun run(line, std::get<DropFile>(loaded), *spool);
    try {
        const int status = run.run();
        run.endAsSignalled();
        return status;
    } catch (const std::exception& e) {
        run.finish(std::string("ended: ") + e.what());
        return refuse(e.what());
    }
}

}  // namespace obc
