#pragma once

#include "appfile/file_writer.hpp"

#if defined(__cpp_exceptions)
#include <new>
#endif

namespace obc {

// Runs `body`, a step of the application file that gives a FileResult; memory running out inside
// it is the failure "Out of memory". In the builds without exceptions it never comes back here:
// the DOS runtime's allocator ends the program with its own report, and on the page the program's
// instance aborts, which the page reports.
template <typename Body>
FileResult outOfMemoryAsFailure(Body body) {
#if defined(__cpp_exceptions)
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return FileFailure{{message::kOutOfMemory, FileStep::allocate}, std::nullopt};
    }
#else
    return body();
#endif
}

}  // namespace obc
