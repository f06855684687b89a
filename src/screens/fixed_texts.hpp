#pragma once

#include <string_view>

namespace obc {

// The group's own lines, shown by the title and closing screens. Their lengths are fixed: the
// screens place them by column and nothing is measured while the program runs.
inline constexpr std::string_view productionCredit = "oBSiDiAN CouRieRS PReSeNT";
inline constexpr std::string_view authorCredit = "CoDeD bY oBSiDiAN CouRieRS 1996";
// The dial-up number of the upload board; the fiction range, so it reaches nobody.
inline constexpr std::string_view boardNumber = "555-555-0142";

static_assert(productionCredit.size() == 25);
static_assert(authorCredit.size() == 31);
static_assert(boardNumber.size() == 12 && boardNumber[3] == '-' && boardNumber[7] == '-');

}  // namespace obc
