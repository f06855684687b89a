#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "appfile/error_messages.hpp"

namespace obc {

// The module named in the failure report, exactly 8 characters.
inline constexpr std::string_view kReportModule = "APPFILE ";
static_assert(kReportModule.size() == 8);

// The report line of a failure: CR LF, the message, " in module ", the module, " at address ",
// the location of the failing step as two groups of four upper-case hex digits joined by a
// colon, CR LF. Built without allocating, since one of the failures is running out of memory.
class ReportLine {
public:
    explicit ReportLine(const Failure& failure);

    // The whole line, CR LF before and after.
    std::string_view bytes() const { return {text_.data(), size_}; }
    // The line between its two line breaks.
    std::string_view body() const;

private:
    void append(std::string_view piece);

    std::array<char, 96> text_{};
    std::size_t size_ = 0;
};

}  // namespace obc
