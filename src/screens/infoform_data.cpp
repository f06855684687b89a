#include "screens/infoform_data.hpp"

#include <array>

#include "screens/cp437_drawing.hpp"

namespace obc {
namespace {

using namespace glyph;
using R = AppRecord;

// The box at the top of each form: ┌───┐ / │title│ / └───┘, as wide as its title plus two.
constexpr DrawnRow<17> kDistroBoxTop({{kTopLeft, 1}, {kHorizontal, 15}, {kTopRight, 1}});
constexpr DrawnRow<17> kDistroBoxBottom({{kBottomLeft, 1}, {kHorizontal, 15}, {kBottomRight, 1}});
constexpr DrawnRow<16> kCoderBoxTop({{kTopLeft, 1}, {kHorizontal, 14}, {kTopRight, 1}});
constexpr DrawnRow<16> kCoderBoxBottom({{kBottomLeft, 1}, {kHorizontal, 14}, {kBottomRight, 1}});
constexpr DrawnRow<18> kCourierBoxTop({{kTopLeft, 1}, {kHorizontal, 16}, {kTopRight, 1}});
constexpr DrawnRow<18> kCourierBoxBottom({{kBottomLeft, 1}, {kHorizontal, 16}, {kBottomRight, 1}});
// "\xB3" is the vertical line; the literals are split so the hex escape ends before the title.
// clang-format off
constexpr std::string_view kDistroBoxTitle = "\xB3" "Distro Infoform" "\xB3";
constexpr std::string_view kCoderBoxTitle = "\xB3" "Coder Infoform" "\xB3";
constexpr std::string_view kCourierBoxTitle = "\xB3" "Courier Infoform" "\xB3";
// clang-format on

// Rows that more than one form shows.
constexpr std::string_view kName =
    "         Name:                 [................................]";
constexpr std::string_view kAlias =
    "         Alias:                [................................]";
constexpr std::string_view kInitials = "         Initials:             [........]";
constexpr std::string_view kFilenameHint = "         (for filename";
constexpr std::string_view kLengthHint = "         max 8 char.)";
constexpr std::string_view kAddress1 =
    "         Your Current Mailing  [..........................]";
constexpr std::string_view kAddress2 =
    "         Address:              [..........................]";
constexpr std::string_view kAddress3 =
    "                               [..........................]";
constexpr std::string_view kPhone = "         Phone #, where we     [...-...-....]";
constexpr std::string_view kPhoneGuideless = "         Phone #, where we";
constexpr std::string_view kReach = "         can reach u if";
constexpr std::string_view kNeccessary = "         neccessary:";
constexpr std::string_view kWhyJoin = "          why do u wish to join oBSiDiAN COURiERS?";
constexpr std::string_view kReason = "[.........................................................]";

constexpr std::array<std::string_view, 28> kDistroTemplate = {
    kDistroBoxTop.view(),                                           // 1
    kDistroBoxTitle,                                                // 2
    kDistroBoxBottom.view(),                                        // 3
    kName,                                                          // 4
    kAlias,                                                         // 5
    "",                                                             // 6
    kInitials,                                                      // 7
    kFilenameHint,                                                  // 8
    kLengthHint,                                                    // 9
    "",                                                             // 10
    kAddress1,                                                      // 11
    kAddress2,                                                      // 12
    kAddress3,                                                      // 13
    "",                                                             // 14
    kPhone,                                                         // 15
    kReach,                                                         // 16
    kNeccessary,                                                    // 17
    "",                                                             // 18
    "         BBS Name:             [..........................]",  // 19
    "         Primary BBS #:        [...-...-....]",                // 20
    "",                                                             // 21
    "         Would u b interested  [..........]",                  // 22
    "         in joining oBC Net?",                                 // 23
    "",                                                             // 24
    kWhyJoin,                                                       // 25
    "",                                                             // 26
    kReason,                                                        // 27
    kReason,                                                        // 28
};

constexpr std::array<InputField, 12> kDistroFields = {{
    {4, 33, &R::name, {1, 4}},
    {5, 33, &R::alias, {5, 5}},
    {7, 33, &R::initials, {7, 9}},
    {11, 33, &R::address1, {11, 13}},
    {12, 33, &R::address2, {11, 13}},
    {13, 33, &R::address3, {11, 13}},
    {15, 33, &R::phone, {15, 17}},
    {19, 33, &R::bbsName, {19, 19}},
    {20, 33, &R::bbsNumber, {20, 20}},
    {22, 33, &R::joinNet, {22, 23}},
    {27, 2, &R::reason1, {25, 28}},
    {28, 2, &R::reason2, {25, 28}},
}};

constexpr std::array<std::string_view, 28> kCoderTemplate = {
    kCoderBoxTop.view(),                                                           // 1
    kCoderBoxTitle,                                                                // 2
    kCoderBoxBottom.view(),                                                        // 3
    "",                                                                            // 4
    kName,                                                                         // 5
    "",                                                                            // 6
    kAlias,                                                                        // 7
    "",                                                                            // 8
    kInitials,                                                                     // 9
    kFilenameHint,                                                                 // 10
    kLengthHint,                                                                   // 11
    "",                                                                            // 12
    "         Language(s) you       [........] [........] [........] [........]",  // 13
    "         program in:",                                                        // 14
    "",                                                                            // 15
    "         Length it would",                                                    // 16
    "         take you to code",                                                   // 17
    "         a small intro",                                                      // 18
    "         for a BBS:            [..................]",                         // 19
    "",                                                                            // 20
    kPhoneGuideless,                                                               // 21
    kReach,                                                                        // 22
    "         neccessary:           [...-...-....]",                               // 23
    "",                                                                            // 24
    kWhyJoin,                                                                      // 25
    "",                                                                            // 26
    kReason,                                                                       // 27
    kReason,                                                                       // 28
};

constexpr std::array<InputField, 11> kCoderFields = {{
    {5, 33, &R::name, {1, 5}},
    {7, 33, &R::alias, {7, 7}},
    {9, 33, &R::initials, {9, 11}},
    {13, 33, &R::language1, {13, 14}},
    {13, 44, &R::language2, {13, 14}},
    {13, 55, &R::language3, {13, 14}},
    {13, 66, &R::language4, {13, 14}},
    {19, 33, &R::timeToCode, {16, 19}},
    {23, 33, &R::phone, {21, 23}},
    {27, 2, &R::reason1, {25, 28}},
    {28, 2, &R::reason2, {25, 28}},
}};

constexpr std::array<std::string_view, 27> kCourierTemplate = {
    kCourierBoxTop.view(),                          // 1
    kCourierBoxTitle,                               // 2
    kCourierBoxBottom.view(),                       // 3
    "",                                             // 4
    kName,                                          // 5
    "",                                             // 6
    kAlias,                                         // 7
    "",                                             // 8
    kInitials,                                      // 9
    kFilenameHint,                                  // 10
    kLengthHint,                                    // 11
    "",                                             // 12
    kAddress1,                                      // 13
    kAddress2,                                      // 14
    kAddress3,                                      // 15
    "",                                             // 16
    kPhone,                                         // 17
    kReach,                                         // 18
    kNeccessary,                                    // 19
    "",                                             // 20
    "         Can u do Long Dist.   [..........]",  // 21
    "         Couriering:",                         // 22
    "",                                             // 23
    kWhyJoin,                                       // 24
    "",                                             // 25
    kReason,                                        // 26
    kReason,                                        // 27
};

constexpr std::array<InputField, 10> kCourierFields = {{
    {5, 33, &R::name, {1, 5}},
    {7, 33, &R::alias, {7, 7}},
    {9, 33, &R::initials, {9, 11}},
    {13, 33, &R::address1, {13, 15}},
    {14, 33, &R::address2, {13, 15}},
    {15, 33, &R::address3, {13, 15}},
    {17, 33, &R::phone, {17, 19}},
    {21, 33, &R::longDistance, {21, 22}},
    {26, 2, &R::reason1, {24, 27}},
    {27, 2, &R::reason2, {24, 27}},
}};

// Each field's row lies in the group kept in view while it is asked.
template <std::size_t kCount>
constexpr bool inTheirGroups(const std::array<InputField, kCount>& fields) {
    for (const InputField& field : fields) {
        if (!field.group.holds(field.row)) {
            return false;
        }
    }
    return true;
}
static_assert(inTheirGroups(kDistroFields) && inTheirGroups(kCoderFields) &&
              inTheirGroups(kCourierFields));

constexpr InfoformData form(AppKind kind, std::span<const std::string_view> templateRows,
                            std::span<const InputField> fields) {
    return {kind, namesOf(kind).heading, templateRows, fields};
}

constexpr std::array<InfoformData, kKindCount> kInfoforms = {{
    form(AppKind::distro, kDistroTemplate, kDistroFields),
    form(AppKind::coder, kCoderTemplate, kCoderFields),
    form(AppKind::courier, kCourierTemplate, kCourierFields),
}};
static_assert(oneRowPerKind(kInfoforms));

}  // namespace

const InfoformData& infoformData(AppKind kind) {
    return kInfoforms[kindIndex(kind)];
}

}  // namespace obc
