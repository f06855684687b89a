#pragma once

#include <cstdint>

namespace obc::dosrt {

// The registers a BIOS or DOS call takes and gives back (the low 16 bits of each), and whether
// it returned with the carry flag set (DOS: the call failed, AX holds the error code).
struct Registers {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    std::uint16_t si = 0;
    std::uint16_t di = 0;
    bool carry = false;
};

// Calls software interrupt N with the registers given; DS and ES stay the program's segment.
template <std::uint8_t N>
inline void interrupt(Registers& r) {
    std::uint32_t ax = r.ax;
    std::uint32_t bx = r.bx;
    std::uint32_t cx = r.cx;
    std::uint32_t dx = r.dx;
    std::uint32_t si = r.si;
    std::uint32_t di = r.di;
    bool carry = false;
    asm volatile("int %[n]"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si), "+D"(di), "=@ccc"(carry)
                 : [n] "i"(N)
                 : "memory", "cc");
    r = {static_cast<std::uint16_t>(ax),
         static_cast<std::uint16_t>(bx),
         static_cast<std::uint16_t>(cx),
         static_cast<std::uint16_t>(dx),
         static_cast<std::uint16_t>(si),
         static_cast<std::uint16_t>(di),
         carry};
}

inline Registers dos(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                     std::uint16_t dx = 0, std::uint16_t di = 0) {
    Registers r{ax, bx, cx, dx, 0, di, false};
    interrupt<0x21>(r);
    return r;
}

// Calls BIOS service N, one of interrupts 10h to 1Ah (video, equipment, memory, disk, serial,
// system, keyboard, printer, boot, clock); another number does not compile.
template <std::uint8_t N>
inline Registers bios(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                      std::uint16_t dx = 0) {
    static_assert(N >= 0x10 && N <= 0x1A, "BIOS services are interrupts 10h to 1Ah");
    Registers r{ax, bx, cx, dx, 0, 0, false};
    interrupt<N>(r);
    return r;
}

// The offset of an object of the program's segment, as DOS calls take it in DX or DI.
inline std::uint16_t offsetOf(const void* p) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

inline std::uint8_t inPort(std::uint16_t port) {
    std::uint8_t value = 0;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void outPort(std::uint16_t port, std::uint8_t value) {
    asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

// The segment of the BIOS data area.
inline constexpr std::uint16_t kBiosData = 0x0040;

// A 32-bit value at segment:offset outside the program's segment (the BIOS data area).
inline std::uint32_t farLong(std::uint16_t segment, std::uint16_t offset) {
    std::uint32_t value = 0;
    asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%k2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
                 : "memory");
    return value;
}

inline std::uint8_t farByte(std::uint16_t segment, std::uint16_t offset) {
    std::uint8_t value = 0;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<std::uint32_t>(offset))
                 : "memory");
    return value;
}

// Waits with the processor halted until the next interrupt (a clock tick or a key).
inline void idle() {
    asm volatile("sti\n\thlt" ::: "memory");
}

// Ends the process with an exit status, through DOS.
[[noreturn]] inline void exitProcess(std::uint8_t status) {
    Registers r{static_cast<std::uint16_t>(0x4C00 | status)};
    interrupt<0x21>(r);
    __builtin_unreachable();
}

}  // namespace obc::dosrt
