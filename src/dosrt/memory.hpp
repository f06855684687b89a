#pragma once

#include <cstddef>
#include <cstdint>

namespace obc::dosrt {

// Takes the memory from the end of the program's data up to the stack below `memoryTop` (the
// end of the memory DOS gave the program, as an offset of its segment) as the heap of operator
// new. Less memory than a whole run needs ends the program at once, before anything is drawn,
// with the memory needed and found.
void startHeap(std::uint32_t memoryTop);

// The bytes of the heap not given out, for the probes of the memory target.
std::size_t freeHeapBytes();

}  // namespace obc::dosrt
