// order_run OUT: the runs whose functions the program's code is laid out by. Each run of the
// program goes through entry_trace in a pseudo-terminal, as a person's terminal or a board's
// caller drives it: the start, the title and the selector ended by Esc (first, as the shortest
// run); a whole Coder run; the Distro and Courier forms; a paste during the title; the end by
// Ctrl-C in an answer after a resize; other terminals' starts; a smaller terminal; a board's
// caller. OUT gets the functions in the order of their first entry over the runs in that order.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "support/pty_session.hpp"

namespace {

using namespace std::chrono_literals;
using obc::test::PtySession;
using obc::test::SessionOptions;
namespace keys = obc::test::keys;

[[noreturn]] void fail(const std::string& run, const std::string& what, const PtySession& session) {
    std::fprintf(stderr, "order_run: %s: %s\n%s", run.c_str(), what.c_str(),
                 session.screenDump().c_str());
    std::exit(1);
}

struct Run {
    const char* name;
    SessionOptions options;
    std::function<void(PtySession&, const Run&)> drive;
};

void see(PtySession& session, const Run& run, std::string_view text) {
    if (!session.waitUntil([&] { return session.shows(text); })) {
        fail(run.name, "never showed " + std::string(text), session);
    }
}

void end(PtySession& session, const Run& run) {
    const auto status = session.waitForEnd();
    if (!status || !status->exited()) {
        fail(run.name, status ? status->describe() : "did not end", session);
    }
}

void abortAtSelector(PtySession& session, const Run& run) {
    see(session, run, "aPPLY FoR DiSTRo");
    session.press(keys::kEsc);
    see(session, run, "You aBoRTeD Me!");
    end(session, run);
}

// Answers a form's questions, then Enter until the closing screen names the file; a key ends it.
void fillForm(PtySession& session, const Run& run, std::string_view selectorKey,
              std::string_view title, std::vector<std::string_view> answers,
              std::string_view fileName) {
    see(session, run, "aPPLY FoR DiSTRo");
    session.press(selectorKey);
    session.press(keys::kEnter);
    see(session, run, title);
    for (std::string_view answer : answers) {
        session.type(answer);
        session.press(keys::kEnter);
    }
    for (int more = 0;
         more < 30 && !session.waitUntil([&] { return session.shows(fileName); }, 300ms); ++more) {
        session.press(keys::kEnter);
    }
    see(session, run, fileName);
    session.press(" ");
    end(session, run);
}

void coderRun(PtySession& session, const Run& run) {
    fillForm(session, run, keys::kDown, "│Coder Infoform│",
             {"n", "a", "Zx", "C", "", "", "", "a week", "555-1234", "r1", "r2"}, "ZX.APP");
}

SessionOptions withTerm(const char* term) {
    SessionOptions options;
    options.environment = {std::string("TERM=") + term, "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    return options;
}

std::vector<Run> runs(const std::filesystem::path& dropFile) {
    SessionOptions plain;
    plain.separateOutputStreams = true;
    SessionOptions small = plain;
    small.rows = 24;
    SessionOptions door = withTerm("ansi");
    door.arguments = {"--door", dropFile.string()};
    door.cp437Terminal = true;
    return {
        {"abort", plain, abortAtSelector},
        {"coder", plain, coderRun},
        {"distro", plain,
         [](PtySession& s, const Run& r) {
             fillForm(s, r, "", "│Distro Infoform│", {"n", "a", "dd"}, "DD.APP");
         }},
        {"courier", plain,
         [](PtySession& s, const Run& r) {
             fillForm(s, r, keys::kUp, "│Courier Infoform│", {"n", "a", "cc"}, "CC.APP");
         }},
        {"paste", plain,
         [](PtySession& s, const Run& r) {
             see(s, r, "oBSiDiAN CouRieRS PReSeNT");  // in the title, its queries answered
             s.flood("\x1b[200~" + std::string(100 * 1024, 'p') + "\x1b[201~");
             see(s, r, "aPPLY FoR DiSTRo");
             // The selector takes the paste and ignores it; Esc once there is room for it.
             for (int tries = 0;; ++tries) {
                 try {
                     s.press(keys::kEsc);
                     break;
                 } catch (const std::system_error&) {
                     if (tries == 100) {
                         fail(r.name, "the paste was never taken", s);
                     }
                     s.idle(100ms);
                 }
             }
             see(s, r, "You aBoRTeD Me!");
             end(s, r);
         }},
        {"interrupt", plain,
         [](PtySession& s, const Run& r) {
             see(s, r, "aPPLY FoR DiSTRo");
             s.resize(40, 100);
             s.press(keys::kEnter);
             see(s, r, "│Distro Infoform│");
             s.type("Jo");
             s.press(keys::kCtrlC);
             see(s, r, "Hit any key to return to system");
             s.press("x");
             end(s, r);
         }},
        {"screen", withTerm("screen"), abortAtSelector},
        {"linux", withTerm("linux"), abortAtSelector},
        {"ansi", withTerm("ansi"), abortAtSelector},
        {"small", small, coderRun},
        {"door", door, coderRun},
    };
}

// A stdio door: comm type 2 with a handle that is no socket here, so the door's terminal is the
// connection.
void writeDropFile(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    for (const char* line :
         {"2", "999", "38400", "Order BBS", "1", "Jane Doe", "jd", "100", "60", "1", "1"}) {
        out << line << "\r\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: order_run OUT\n");
        return 2;
    }
    obc::test::ScratchDir scratch;
    const auto dropFile = scratch.path() / "door32.sys";
    writeDropFile(dropFile);
    std::vector<std::string> order;
    std::set<std::string> seen;
    for (Run run : runs(dropFile)) {
        const auto traced = scratch.path() / (std::string(run.name) + ".entered");
        run.options.arguments.insert(run.options.arguments.begin(),
                                     {traced.string(), run.options.program});
        run.options.program = OBC_ENTRY_TRACE_PATH;
        {
            PtySession session(run.options);
            run.drive(session, run);
        }
        std::ifstream entered(traced);
        std::size_t added = 0;
        for (std::string name; std::getline(entered, name);) {
            if (seen.insert(name).second) {
                order.push_back(name);
                ++added;
            }
        }
        std::printf("%-10s %4zu functions new\n", run.name, added);
        std::fflush(stdout);
    }
    std::ofstream out(argv[1], std::ios::trunc);
    for (const std::string& name : order) {
        out << name << '\n';
    }
    return out.flush() ? 0 : 1;
}
