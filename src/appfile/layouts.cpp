#include "appfile/layouts.hpp"

#include <array>

namespace obc {
namespace {

using R = AppRecord;

// Fixed lines and labels; every label is 15 characters, the answer follows it directly.
constexpr std::string_view kRule = "--------------------------------------";
constexpr std::string_view kMore = "            :  ";  // the second and later lines of a group

constexpr LayoutLine kHeading{"", &R::heading};
constexpr LayoutLine kEmpty{"", nullptr};

constexpr LayoutLine kDistro[] = {
    kHeading,
    {kRule},
    kEmpty,
    {"NAME        :  ", &R::name},
    kEmpty,
    {"ALIAS       :  ", &R::alias},
    kEmpty,
    {"ADDRESS     :  ", &R::address1},
    {kMore, &R::address2},
    {kMore, &R::address3},
    kEmpty,
    {"VOICE #     :  ", &R::phone},
    kEmpty,
    {"BBS NAME    :  ", &R::bbsName},
    kEmpty,
    {"BBS/DATA #  :  ", &R::bbsNumber},
    kEmpty,
    {"JOIN oBC?   :  ", &R::joinNet},
    kEmpty,
    {"Y R U WORTHY:  ", &R::reason1},
    {kMore, &R::reason2},
};

constexpr LayoutLine kCoder[] = {
    kHeading,
    {kRule},
    kEmpty,
    {"NAME        :  ", &R::name},
    kEmpty,
    {"ALIAS       :  ", &R::alias},
    kEmpty,
    {"PROGRAMMING :  ", &R::language1},
    {"LANGUAGES   :  ", &R::language2},
    {kMore, &R::language3},
    {kMore, &R::language4},
    kEmpty,
    {"TIME TO CODE"},
    {"SMALL LOADER:  ", &R::timeToCode},
    kEmpty,
    {"VOICE #     :  ", &R::phone},
    kEmpty,
    {"Y R U WORTHY:  ", &R::reason1},
    {kMore, &R::reason2},
};

constexpr LayoutLine kCourier[] = {
    kHeading,
    {kRule},
    kEmpty,
    {"NAME        :  ", &R::name},
    kEmpty,
    {"ALIAS       :  ", &R::alias},
    kEmpty,
    {"ADDRESS     :  ", &R::address1},
    {kMore, &R::address2},
    {kMore, &R::address3},
    kEmpty,
    {"VOICE #     :  ", &R::phone},
    kEmpty,
    {"LD CALLS?   :  ", &R::longDistance},
    kEmpty,
    {"Y U R WORTHY:  ", &R::reason1},
    {kMore, &R::reason2},
};

static_assert(std::size(kDistro) == 21 && std::size(kCoder) == 19 && std::size(kCourier) == 17);

struct KindLayout {
    AppKind kind;
    std::span<const LayoutLine> lines;
};

constexpr std::array<KindLayout, kKindCount> kLayouts = {{
    {AppKind::distro, kDistro},
    {AppKind::coder, kCoder},
    {AppKind::courier, kCourier},
}};
static_assert(oneRowPerKind(kLayouts));

}  // namespace

std::span<const LayoutLine> layoutFor(AppKind kind) {
    return kLayouts[kindIndex(kind)].lines;
}

}  // namespace obc
