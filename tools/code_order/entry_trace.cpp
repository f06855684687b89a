// entry_trace OUT PROGRAM [ARGUMENT...]: runs PROGRAM with its arguments (and this process's
// terminal and environment) and writes to OUT the functions it entered, one symbol name a line,
// in the order of their first entry. Every function of the program's symbol table gets a
// breakpoint at its first byte; the first time one is hit it is written down and put back, so
// each function stops the program once and the rest of the run goes at full speed. Ends with the
// program's own exit status.

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "entry_trace: %s\n", what.c_str());
    std::exit(125);
}

struct Function {
    std::string name;
    std::uint8_t original = 0;
};

std::string readWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(std::string("cannot read ") + path);
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

// The functions of a 64-bit ELF file's symbol table by their address in the file's own terms;
// where several names share an address, the first global one, else the first.
std::map<std::uint64_t, Function> functionsOf(const std::string& image, bool& positionIndependent) {
    if (image.size() < sizeof(Elf64_Ehdr) || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0 ||
        image[EI_CLASS] != ELFCLASS64) {
        fail("not a 64-bit ELF program");
    }
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    positionIndependent = header.e_type == ET_DYN;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (header.e_shoff + sections.size() * sizeof(Elf64_Shdr) > image.size()) {
        fail("section table outside the file");
    }
    std::memcpy(sections.data(), image.data() + header.e_shoff,
                sections.size() * sizeof(Elf64_Shdr));
    std::map<std::uint64_t, Function> functions;
    std::map<std::uint64_t, bool> global;
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size()) {
            continue;
        }
        const Elf64_Shdr& names = sections[table.sh_link];
        for (std::uint64_t at = table.sh_offset;
             at + sizeof(Elf64_Sym) <= table.sh_offset + table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + at, sizeof symbol);
            const int type = ELF64_ST_TYPE(symbol.st_info);
            if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_size == 0 ||
                symbol.st_shndx == SHN_UNDEF || symbol.st_shndx >= sections.size() ||
                (sections[symbol.st_shndx].sh_flags & SHF_EXECINSTR) == 0 ||
                symbol.st_name >= names.sh_size) {
                continue;
            }
            const bool isGlobal = ELF64_ST_BIND(symbol.st_info) != STB_LOCAL;
            auto [place, added] = functions.try_emplace(symbol.st_value);
            if (added || (isGlobal && !global[symbol.st_value])) {
                place->second.name = image.data() + names.sh_offset + symbol.st_name;
                global[symbol.st_value] = isGlobal;
            }
        }
    }
    if (functions.empty()) {
        fail("the program has no symbol table (stripped?)");
    }
    return functions;
}

// Where the program's file is mapped from its start, as the kernel placed it (the vDSO may lie
// below it).
std::uint64_t loadBase(pid_t pid, const std::string& program) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        char* end = nullptr;
        const std::uint64_t start = std::strtoull(line.c_str(), &end, 16);
        const auto path = line.find('/');
        unsigned long long offset = 1;
        if (path != std::string::npos && line.compare(path, std::string::npos, program) == 0 &&
            std::sscanf(end, "-%*x %*s %llx", &offset) == 1 && offset == 0) {
            return start;
        }
    }
    fail("the program's file is not mapped");
}

class Memory {
public:
    explicit Memory(pid_t pid)
        : fd_(::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDWR | O_CLOEXEC)) {
        if (fd_ < 0) {
            fail("cannot open the program's memory");
        }
    }
    ~Memory() { ::close(fd_); }
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    std::uint8_t read(std::uint64_t at) const {
        std::uint8_t byte = 0;
        if (::pread(fd_, &byte, 1, static_cast<off_t>(at)) != 1) {
            fail("cannot read the program's code");
        }
        return byte;
    }
    void write(std::uint64_t at, std::uint8_t byte) const {
        if (::pwrite(fd_, &byte, 1, static_cast<off_t>(at)) != 1) {
            fail("cannot write a breakpoint");
        }
    }

private:
    int fd_;
};

std::string realPath(const char* path) {
    char* resolved = ::realpath(path, nullptr);
    if (resolved == nullptr) {
        fail(std::string("cannot find ") + path);
    }
    std::string whole(resolved);
    std::free(resolved);
    return whole;
}

[[noreturn]] void runTraced(char** argv) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
        std::perror("entry_trace: PTRACE_TRACEME");
        std::_Exit(125);
    }
    ::execv(argv[0], argv);
    std::perror("entry_trace: exec");
    std::_Exit(125);
}

// Runs the program to its end; the names of the functions in the order of their first entry.
std::vector<std::string> trace(pid_t pid, std::map<std::uint64_t, Function>& functions,
                               bool positionIndependent, const std::string& program,
                               int& exitStatus) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        fail("the program did not start");
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_EXITKILL);
    const std::uint64_t base = positionIndependent ? loadBase(pid, program) : 0;
    Memory memory(pid);
    for (auto& [address, function] : functions) {
        function.original = memory.read(base + address);
        memory.write(base + address, 0xcc);
    }
    std::vector<std::string> entered;
    int deliver = 0;
    for (;;) {
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
        deliver = 0;
        if (::waitpid(pid, &status, 0) != pid) {
            fail("lost the program");
        }
        if (WIFEXITED(status)) {
            exitStatus = WEXITSTATUS(status);
            return entered;
        }
        if (WIFSIGNALED(status)) {
            exitStatus = 128 + WTERMSIG(status);
            return entered;
        }
        if (WSTOPSIG(status) != SIGTRAP) {
            deliver = WSTOPSIG(status);
            continue;
        }
        user_regs_struct registers{};
        ::ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
        const auto hit = functions.find(registers.rip - 1 - base);
        if (hit == functions.end() || hit->second.name.empty()) {
            deliver = SIGTRAP;  // the program's own
            continue;
        }
        entered.push_back(hit->second.name);
        hit->second.name.clear();
        memory.write(registers.rip - 1, hit->second.original);
        registers.rip -= 1;
        ::ptrace(PTRACE_SETREGS, pid, nullptr, &registers);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: entry_trace OUT PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    bool positionIndependent = false;
    auto functions = functionsOf(readWhole(argv[2]), positionIndependent);
    // The terminal's signals are the program's: this process waits for it through them.
    for (int which : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGTERM, SIGWINCH}) {
        ::signal(which, SIG_IGN);
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        fail("cannot fork");
    }
    if (pid == 0) {
        for (int which : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGTERM, SIGWINCH}) {
            ::signal(which, SIG_DFL);
        }
        runTraced(argv + 2);
    }
    int exitStatus = 0;
    const std::vector<std::string> entered =
        trace(pid, functions, positionIndependent, realPath(argv[2]), exitStatus);
    std::ofstream out(argv[1], std::ios::trunc);
    for (const std::string& name : entered) {
        out << name << '\n';
    }
    if (!out.flush()) {
        fail(std::string("cannot write ") + argv[1]);
    }
    return exitStatus;
}
