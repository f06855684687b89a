#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace obc {

// The kinds of application, in the type selector's cycling order. kindCount is no kind: it counts
// them, so that every table of one row per kind has its size from here, and a kind added above
// fails to build until each such table has its row (oneRowPerKind).
enum class AppKind { distro, coder, courier, kindCount };

inline constexpr std::size_t kKindCount = static_cast<std::size_t>(AppKind::kindCount);

constexpr std::size_t kindIndex(AppKind kind) {
    return static_cast<std::size_t>(kind);
}

// Whether a table holds one row for each kind, in AppKind order: its rows name their kind, so a
// row left out (which std::array fills with a row of the first kind) or out of place is found.
template <typename Row, std::size_t Rows>
constexpr bool oneRowPerKind(const std::array<Row, Rows>& rows) {
    if (Rows != kKindCount) {
        return false;
    }
    for (std::size_t i = 0; i < Rows; ++i) {
        if (kindIndex(rows[i].kind) != i) {
            return false;
        }
    }
    return true;
}

// What a kind is called: its line in the type selector (code page 437, written over the last one
// shown), the heading of its form and of its file, and its name in the door's log.
struct KindNames {
    AppKind kind;
    std::string_view selectorLine;
    std::string_view heading;
    std::string_view logName;
};

// The Courier line is shorter: columns 54 to 58 are blank in both longer lines, so writing over
// one another never leaves a residue.
inline constexpr std::array<KindNames, kKindCount> kKindNames = {{
    {AppKind::distro, "     aPPLY FoR DiSTRo          ", "aPPLYiNG FoR DiSTRo", "Distro"},
    {AppKind::coder, "     aPPLY FoR CoDeR           ", "aPPLYiNG FoR CoDeR", "Coder"},
    {AppKind::courier, "aPPLY FoR CouRieR PoSiTioN", "aPPLYiNG FoR CouRieR", "Courier"},
}};
static_assert(oneRowPerKind(kKindNames));

constexpr const KindNames& namesOf(AppKind kind) {
    return kKindNames[kindIndex(kind)];
}

}  // namespace obc
