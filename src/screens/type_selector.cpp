#include "screens/type_selector.hpp"

#include <string_view>

namespace obc {
namespace {

constexpr int kLineRow = 14;
constexpr int kLineColumn = 28;
constexpr int kLineColour = 2;
constexpr int kAbortColour = 3;
constexpr int kAbortPauseSeconds = 2;
// The rows the selector is about: the frame around its line (rows 12 to 16) down to the key
// help below it (rows 25 and 26).
constexpr int kFrameTopRow = 12;
constexpr int kKeyHelpBottomRow = 26;

constexpr std::string_view kAbortNotice = "      You aBoRTeD Me!      ";

AppKind stepped(AppKind kind, int step) {
    constexpr int kinds = static_cast<int>(kKindCount);
    const int next = (static_cast<int>(kind) + step + kinds) % kinds;
    return static_cast<AppKind>(next);
}

void writeAtSelector(Console& console, int colour, std::string_view text) {
    console.moveCursor(kLineRow, kLineColumn);
    console.setColour(colour);
    console.writeLine(text);
}

void show(Console& console, AppKind kind) {
    writeAtSelector(console, kLineColour, namesOf(kind).selectorLine);
}

}  // namespace

KindChoice selectKind(Console& console) {
    AppKind shown = AppKind::distro;
    console.keepInView(kFrameTopRow, kKeyHelpBottomRow);
    show(console, shown);
    for (;;) {
        const KeyResult key = console.pollKey();
        if (key == key::kEnter) {
            return shown;
        }
        if (key == key::kEsc) {
            writeAtSelector(console, kAbortColour, kAbortNotice);
            console.pause(kAbortPauseSeconds);
            return aborted;
        }
        if (key == key::kDown || key == key::kUp) {
            shown = stepped(shown, key == key::kDown ? 1 : -1);
            show(console, shown);
        }
    }
}

}  // namespace obc
