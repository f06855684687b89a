#include "dosrt/memory.hpp"

#include <array>
#include <new>
#include <string_view>

#include "dosrt/fatal_end.hpp"

// operator new and delete over the free memory of the program's segment: the heap is one run of
// blocks, each a 4-byte header (its size in bytes, header included, with bit 0 set while it is
// given out) and its bytes. A request takes the first free block large enough, joining free
// neighbours as it walks, and splits off what it does not need.

// From the linker script: where the heap may begin, the room kept for the stack below the
// memory's top, and the least memory a whole run needs (both in bytes, as the symbols' values).
extern "C" char __heap_start[];
extern "C" char __stack_size[];
extern "C" char __room_needed[];

namespace obc::dosrt {
namespace {

using Header = std::uint32_t;
constexpr Header kUsed = 1;
constexpr std::uint32_t kAlign = 4;
constexpr std::uint32_t kSmallest = 2 * sizeof(Header);

struct Heap {
    char* start = nullptr;
    char* end = nullptr;
};

Heap heap;

Header& headerAt(char* block) {
    return *reinterpret_cast<Header*>(block);
}

std::uint32_t sizeOf(char* block) {
    return headerAt(block) & ~kUsed;
}

bool isFree(char* block) {
    return (headerAt(block) & kUsed) == 0;
}

// Joins the free blocks that follow a free block to it.
void joinFollowing(char* block) {
    for (char* next = block + sizeOf(block); next < heap.end && isFree(next);
         next = block + sizeOf(block)) {
        headerAt(block) += sizeOf(next);
    }
}

void* take(std::size_t bytes) {
    const std::uint32_t need =
        ((static_cast<std::uint32_t>(bytes) + sizeof(Header) + kAlign - 1) & ~(kAlign - 1));
    const std::uint32_t wanted = need < kSmallest ? kSmallest : need;
    for (char* block = heap.start; block < heap.end; block += sizeOf(block)) {
        if (!isFree(block)) {
            continue;
        }
        joinFollowing(block);
        const std::uint32_t size = sizeOf(block);
        if (size < wanted) {
            continue;
        }
        if (size - wanted >= kSmallest) {
            headerAt(block + wanted) = size - wanted;
            headerAt(block) = wanted;
        }
        headerAt(block) |= kUsed;
        return block + sizeof(Header);
    }
    fatalEnd("Out of memory");
}

std::uint32_t valueOf(const char* symbol) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(symbol));
}

// Appends a number in decimal.
char* writeNumber(char* at, std::uint32_t number) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0) {
        *at++ = digits[--count];
    }
    return at;
}

char* writeText(char* at, std::string_view text) {
    for (char c : text) {
        *at++ = c;
    }
    return at;
}

// "Not enough memory: 59 KB needed, 54 KB free", in whole KB (the free memory rounded down).
[[noreturn]] void notEnoughMemory(std::uint32_t needed, std::uint32_t found) {
    std::array<char, 64> message{};
    char* at = writeText(message.data(), "Not enough memory: ");
    at = writeNumber(at, needed / 1024);
    at = writeText(at, " KB needed, ");
    at = writeNumber(at, found / 1024);
    at = writeText(at, " KB free");
    fatalEnd(std::string_view(message.data(), static_cast<std::size_t>(at - message.data())));
}

void give(void* pointer) {
    if (pointer != nullptr) {
        headerAt(static_cast<char*>(pointer) - sizeof(Header)) &= ~kUsed;
    }
}

}  // namespace

void startHeap(std::uint32_t memoryTop) {
    if (memoryTop < valueOf(__room_needed)) {
        notEnoughMemory(valueOf(__room_needed), memoryTop);
    }
    const auto start = (valueOf(__heap_start) + kAlign - 1) & ~(kAlign - 1);
    const std::uintptr_t end = (memoryTop - valueOf(__stack_size)) & ~(kAlign - 1);
    heap = {reinterpret_cast<char*>(start), reinterpret_cast<char*>(end)};
    headerAt(heap.start) = static_cast<Header>(end - start);
}

std::size_t freeHeapBytes() {
    std::size_t free = 0;
    for (char* block = heap.start; block < heap.end; block += sizeOf(block)) {
        if (isFree(block)) {
            free += sizeOf(block);
        }
    }
    return free;
}

}  // namespace obc::dosrt

void* operator new(std::size_t bytes) {
    return obc::dosrt::take(bytes);
}

void* operator new[](std::size_t bytes) {
    return obc::dosrt::take(bytes);
}

void operator delete(void* pointer) noexcept {
    obc::dosrt::give(pointer);
}

void operator delete[](void* pointer) noexcept {
    obc::dosrt::give(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept {
    obc::dosrt::give(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept {
    obc::dosrt::give(pointer);
}
