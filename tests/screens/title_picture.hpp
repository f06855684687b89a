#pragma once

#include "support/picture.hpp"

namespace obc::test {

// The title screen as it stands when the selector starts: the credits in colour 11 (B), the
// title line in 3, the frame around the selector's row in 1 and the key help in 5.
// clang-format off
inline const Picture kTitlePicture = {
    {"                           oBSiDiAN CouRieRS PReSeNT",
     "                           BBBBBBBB BBBBBBBB BBBBBBB"},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {"                    oBSiDiAN Couriers Application Generator!",
     "                    33333333 33333333 33333333333 3333333333"},
    {},
    {"                ███████████████████████████████████████████████",
     "                11111111111111111111111111111111111111111111111"},
    {"                █┌───────────────────────────────────────────┐█",
     "                11111111111111111111111111111111111111111111111"},
    {"                █│                                           │█",
     "                11                                           11"},
    {"                █└───────────────────────────────────────────┘█",
     "                11111111111111111111111111111111111111111111111"},
    {"                ███████████████████████████████████████████████",
     "                11111111111111111111111111111111111111111111111"},
    {},
    {},
    {},
    {"                                oBSiDiAN iN '96!",
     "                                BBBBBBBB BB BBBB"},
    {},
    {},
    {},
    {},
    {"                    uSe Da uP AND DoWN CuRSoR KeYS To SCRoLL",
     "                    555 55 55 555 5555 555555 5555 55 555555"},
    {"                               eSC KeY To ABoRT!",
     "                               555 555 55 555555"},
};
// clang-format on

}  // namespace obc::test
