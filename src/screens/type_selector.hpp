#pragma once

#include <optional>

#include "console/console.hpp"
#include "record/app_record.hpp"

namespace obc {

// What the type selector gives: the kind chosen with Enter, or `aborted` after Esc.
using KindChoice = std::optional<AppKind>;
inline constexpr std::nullopt_t aborted = std::nullopt;

// The one-line chooser at row 14: Up and Down cycle through the kinds from Distro, Enter takes the
// kind shown, Esc shows the abort notice and pauses 2 seconds. Every other key is ignored.
KindChoice selectKind(Console& console);

}  // namespace obc
