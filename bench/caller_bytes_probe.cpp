// Caller bytes probe: the bytes of a whole Coder run sent to a board's caller (code page 437,
// 16 colours by SGR with bold for bright; the fades as palette writes where the caller's terminal
// offers them, else stepped through the nearest of the 16 colours) beside those of the same run
// on a terminal of the 16-colour model (TERM=ansi, UTF-8), and those of a caller whose drop file
// says ASCII, who is told the run line by line (the plain mode).

#include <cstdio>
#include <fstream>
#include <string>

#include "e2e/program_texts.hpp"
#include "probe_support.hpp"

namespace {

using namespace obc::probe;
using namespace obc::test::texts;
using obc::test::SessionOptions;

// A stdio door: comm type 2 with a handle that is no socket here, so the door's terminal is the
// connection. Line 10 is the caller's emulation: "1" ANSI, "0" ASCII.
void writeDropFile(const std::filesystem::path& file, const char* emulation) {
    std::ofstream out(file, std::ios::binary);
    for (const char* line :
         {"2", "999", "38400", "Probe BBS", "1", "Jane Doe", "jd", "100", "60", emulation, "1"}) {
        out << line << "\r\n";
    }
}

// Types a whole Coder run and returns the bytes the program sent, or -1 if it went wrong.
double coderRunBytes(SessionOptions options) {
    PtySession session(options);
    if (!session.waitUntil([&] { return session.find(words(kDistroLine)).has_value(); })) {
        fail("no selector", session);
    }
    session.press("\x1b[B");
    session.press("\r");
    if (!session.waitUntil([&] { return session.find(words(kCoderFormTitle)).has_value(); })) {
        fail("no Coder form", session);
    }
    for (const char* answer : {"n", "a", "Zx", "C", "", "", "", "a week", "", "r1", "r2"}) {
        session.type(answer);
        session.press("\r");
    }
    if (!session.waitUntil([&] { return session.find("ZX.APP").has_value(); })) {
        fail("no closing screen", session);
    }
    session.press(" ");
    if (!session.waitForEnd()) {
        fail("did not end", session);
    }
    return static_cast<double>(session.output().size());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = runsFromArguments(argc, argv, 5);
    std::vector<double> ansi, fixedPalette, palette, plain;
    for (int run = 0; run < runs; ++run) {
        obc::test::ScratchDir scratch;
        const auto dropFile = scratch.path() / "door32.sys";
        writeDropFile(dropFile, "1");
        SessionOptions terminal;
        terminal.environment = {"TERM=ansi", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
        ansi.push_back(coderRunBytes(terminal));

        SessionOptions caller;
        caller.environment = {"TERM=ansi", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
        caller.arguments = {"--door", dropFile.string()};
        caller.cp437Terminal = true;
        fixedPalette.push_back(coderRunBytes(caller));
        caller.featureAnswer = "\x1b[<0;1;2;3;4;5;6;7c";
        palette.push_back(coderRunBytes(caller));

        const auto asciiDropFile = scratch.path() / "ascii" / "door32.sys";
        std::filesystem::create_directory(asciiDropFile.parent_path());
        writeDropFile(asciiDropFile, "0");
        SessionOptions asciiCaller = caller;
        asciiCaller.featureAnswer.clear();
        asciiCaller.arguments = {"--door", asciiDropFile.string()};
        plain.push_back(coderRunBytes(asciiCaller));
    }
    const double base = median(ansi);
    std::printf("bytes of a whole Coder run in an 80x30 pty, median of %d runs\n", runs);
    std::printf("16-colour terminal (TERM=ansi, UTF-8)        %8.0f\n", base);
    std::printf("board caller, fades by the nearest 16         %8.0f  (%.2f x)\n",
                median(fixedPalette), median(fixedPalette) / base);
    std::printf("board caller, fades as palette writes (OSC 4) %8.0f  (%.2f x)\n", median(palette),
                median(palette) / base);
    std::printf(
        "ASCII caller, the plain mode                  %8.0f  (%.2f x the caller by the "
        "nearest 16, %.2f x the caller by palette writes)\n",
        median(plain), median(plain) / median(fixedPalette), median(plain) / median(palette));
    return 0;
}
