#pragma once

#include <string>

#include "console/console.hpp"
#include "record/app_record.hpp"

namespace obc {

enum class FormResult { complete, noInitials };

// Runs the Infoform of a kind: sets the record's heading, draws the template in colour 1 and reads
// the kind's answers in colour 2 into the record. Returns noInitials at once when the initials
// come back empty; the fields after them are then neither asked nor changed.
FormResult fillInfoform(Console& console, AppKind kind, AppRecord& record);

// Letters a to z made capitals; every other byte, code page 437 letters included, unchanged.
std::string upperCasedInitials(std::string initials);

}  // namespace obc
