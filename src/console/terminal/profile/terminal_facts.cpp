#include "console/terminal/profile/terminal_facts.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/terminal/profile/terminfo_entry.hpp"
#include "process/fd_io.hpp"

namespace obc {
namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The leading number of a text ("4242.pts-1.host" gives 4242), or 0.
pid_t leadingPid(std::string_view text) {
    pid_t pid = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// The start of /proc/PID/stat, which holds the parent's number early on. Read with plain system
// calls: the terminal program uses no C++ streams, whose locale machinery would add some 600 kB
// to the program and much of that to its resident memory.
std::string statOf(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    char buffer[1024];
    const ssize_t got = readSome(fd, buffer, sizeof buffer);
    ::close(fd);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

pid_t parentOf(pid_t pid) {
    const std::string text = statOf(pid);
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 4 > text.size()) {
        return 0;
    }
    return leadingPid(std::string_view(text).substr(close + 4));  // after ") S "
}

// STY names the screen session's process ("pid.tty.host"), TMUX the tmux server's
// ("socket,pid,session"). With both set, the one whose process is the nearer ancestor holds the
// program's terminal; when neither is found, tmux is taken as the inner one.
Multiplexer innermost(const std::string& sty, const std::string& tmux) {
    if (sty.empty()) {
        return tmux.empty() ? Multiplexer::none : Multiplexer::tmux;
    }
    if (tmux.empty()) {
        return Multiplexer::screen;
    }
    const pid_t screenPid = leadingPid(sty);
    const auto comma = tmux.find(',');
    const pid_t tmuxPid =
        comma == std::string::npos ? 0 : leadingPid(std::string_view(tmux).substr(comma + 1));
    constexpr int kDeepest = 64;
    pid_t pid = ::getppid();
    for (int depth = 0; depth < kDeepest && pid > 1; ++depth, pid = parentOf(pid)) {
        if (pid == screenPid) {
            return Multiplexer::screen;
        }
        if (pid == tmuxPid) {
            return Multiplexer::tmux;
        }
    }
    return Multiplexer::tmux;
}

// The first of LC_ALL, LC_CTYPE and LANG that is set, as the C library takes them.
std::string localeName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (std::string value = variable(name); !value.empty()) {
            return value;
        }
    }
    return "C";
}

// The character set of the locale the environment asks for. The program itself keeps running in
// the C locale. A name that carries its codeset ("en_US.UTF-8") says it, installed or not; the C
// library's locale data is read only for a name without one ("en_GB", "de_DE@euro"): that costs
// a dozen system calls and some 200 kB of memory at start.
std::string localeCodeset() {
    const std::string name = localeName();
    if (const auto dot = name.find('.'); dot != std::string::npos) {
        return name.substr(dot + 1, name.find('@') - dot - 1);
    }
    if (name != "C" && name != "POSIX") {
        const std::string before = std::setlocale(LC_CTYPE, nullptr);
        if (std::setlocale(LC_CTYPE, "") != nullptr) {
            std::string codeset = nl_langinfo(CODESET);
            std::setlocale(LC_CTYPE, before.c_str());
            return codeset;
        }
    }
    return "ANSI_X3.4-1968";
}

// Padding ($<2>) left out of a capability's string.
std::string withoutPadding(std::string_view capability) {
    std::string text;
    for (std::size_t i = 0; i < capability.size(); ++i) {
        if (capability.substr(i, 2) == "$<") {
            const std::size_t end = capability.find('>', i);
            if (end == std::string_view::npos) {
                break;
            }
            i = end;
        } else {
            text.push_back(capability[i]);
        }
    }
    return text;
}

// The entry's DEC special graphics, where it reaches them by ESC ( 0 or SO as a VT100 does; pairs
// whose byte is no printable ASCII (ansi's code page 437 bytes) are left out.
std::string lineDrawingOf(const std::optional<std::string>& acsc,
                          const std::optional<std::string>& enter) {
    if (!acsc || !enter) {
        return {};
    }
    const std::string switchOn = withoutPadding(*enter);
    if (switchOn != "\x1b(0" && switchOn != "\x0e") {
        return {};
    }
    std::string pairs;
    for (std::size_t i = 0; i + 1 < acsc->size(); i += 2) {
        const char shown = (*acsc)[i + 1];
        if (shown >= 0x20 && shown < 0x7F) {
            pairs.push_back((*acsc)[i]);
            pairs.push_back(shown);
        }
    }
    return pairs;
}

// The database's entry for TERM: the program draws with its own sequences and needs only these
// facts from it.
void readEntry(TerminalFacts& facts) {
    const std::optional<TerminfoEntry> entry = readTerminfoEntry(facts.term);
    if (!entry) {
        return;
    }
    facts.known = true;
    facts.placesCursor = entry->placesCursor;
    facts.lineDrawing = lineDrawingOf(entry->acsc, entry->smacs);
    facts.colours = entry->colours;
    facts.backgroundErase = entry->backgroundErase;
    facts.defersWrap = entry->defersWrap;
}

}  // namespace

TerminalFacts readTerminalFacts() {
    TerminalFacts facts;
    facts.term = variable("TERM");
    facts.colourTerm = variable("COLORTERM");
    facts.termProgram = variable("TERM_PROGRAM");
    facts.xtermVersion = variable("XTERM_VERSION");
    facts.multiplexer = innermost(variable("STY"), variable("TMUX"));
    facts.codeset = localeCodeset();
    if (!facts.term.empty()) {
        readEntry(facts);
    }
    return facts;
}

}  // namespace obc
