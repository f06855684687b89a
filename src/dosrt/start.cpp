// The start of the DOS program: DOS loads the .COM image at offset 100h of one segment and jumps
// there with CS, DS, ES and SS all that segment. The memory DOS gave the program ends where the
// segment at offset 2 of the PSP begins; SP is not to be trusted for it (DOS sets it to FFFEh
// whatever the memory), so the stack is moved to the top of that memory, or of the segment,
// before anything is pushed. The code is 32-bit code run in real mode (.code16gcc), so the upper
// half of ESP must be clear before the first call. The program passes the first three arguments
// of a call in registers (-mregparm=3): the memory's top goes to dosrtStart in EAX.

#include <cstdint>

#include "dosrt/dos_calls.hpp"
#include "dosrt/memory.hpp"

int main();

extern "C" {
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];

[[noreturn]] void dosrtStart(std::uint32_t memoryTop);
}

// With less than 1 KB past the program's data not even the message below can be given in C++:
// it is written here, and the program ends with status 255.
asm(R"(
    .section .text.start,"ax",@progbits
    .globl _start
_start:
    movw 2, %ax
    movw %cs, %dx
    subw %dx, %ax
    movzwl %ax, %eax
    shll $4, %eax
    movl $0x10000, %edx
    cmpl %edx, %eax
    jbe 1f
    movl %edx, %eax
1:
    leal -2(%eax), %esp
    cld
    cmpl $__bss_end + 1024, %eax
    jb 2f
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movl %esp, %eax
    addl $2, %eax
    calll dosrtStart
2:
    movw $0x4000, %ax
    movw $2, %bx
    movw $3f - 4f, %cx
    movw $4f, %dx
    int $0x21
    movw $0x4CFF, %ax
    int $0x21
4:
    .ascii "obc-appgen: Not enough memory\r\n"
3:
)");

// The heap is the free memory between the program's data and its stack; then the constructors
// of the program's constant objects, then main.
extern "C" void dosrtStart(std::uint32_t memoryTop) {
    obc::dosrt::startHeap(memoryTop);
    for (Constructor* c = __init_array_start; c != __init_array_end; ++c) {
        (*c)();
    }
    obc::dosrt::exitProcess(static_cast<std::uint8_t>(main()));
}
