#pragma once

#include <span>
#include <string>
#include <string_view>

#include "appfile/line_end.hpp"
#include "record/app_record.hpp"

namespace obc {

// One line of an application file: a fixed text, then the answer of a field if it has one, then
// CR LF. The heading is a line of its field alone; an empty line has neither.
struct LayoutLine {
    std::string_view text;
    const std::string AppRecord::*field = nullptr;
};

// The lines of the application file of a kind, in order.
std::span<const LayoutLine> layoutFor(AppKind kind);

}  // namespace obc
