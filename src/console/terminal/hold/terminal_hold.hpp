#pragma once

#include <termios.h>
#include <optional>
#include <string>

#include "console/terminal/hold/terminal_restore.hpp"
#include "console/terminal/hold/tty_modes.hpp"
#include "console/terminal/profile/terminal_profile.hpp"

namespace obc {

// Colour mode's hold on a terminal: raw modes, the alternate screen, the cursor hidden, bracketed
// paste, the keyboard protocol where the terminal offers it, and a request to grow where it is
// too small and the grow would be seen. A board caller's terminal knows none of these but the
// cursor: it is cleared at the end instead, and its palette reset where it was written. Each change
// is recorded with its undo as it is made, and giving the terminal back undoes them all, the latest
// first.
//
// The hold sets the modes itself; the bytes it needs sent are appended to a buffer for the
// caller to send, so that every write to the terminal goes the caller's one way.
class TerminalHold {
public:
    // The keyboard protocol flags pushed where the terminal offers them: disambiguate (1), all keys
    // as escape codes (8, which reports Shift or Ctrl going down alone) and their text (16).
    static constexpr int kProtocolFlags = 1 | 8 | 16;

    // A hold on the terminal on `fd`, whose modes were `found`; nothing for a connection that has
    // no modes (a socket), where none are set.
    TerminalHold(int fd, const std::optional<termios>& found, const TerminalProfile& profile);

    bool held() const { return held_; }
    // Takes the terminal: sets raw modes and appends the bytes of the rest to `out`. False when
    // the terminal refuses the modes (errno tells why).
    bool take(std::string& out);
    // Sets raw modes again (a shell may have set its own meanwhile). False when refused.
    bool retakeModes();
    // Undoes every change, the latest first: once an ending signal came, without waiting long for
    // a terminal that does not read. `hurried`: not waiting long in any case (the terminal has
    // stopped reading).
    void giveBack(bool hurried = false);
    // Forgets every change without undoing it: the connection is gone, and nothing may be sent
    // on it any more.
    void abandon();

    // Appends the keyboard protocol query to `out` the first time, with the query of the
    // cursor's style where the terminal can take it; true when it did.
    bool askProtocol(std::string& out);
    // The terminal said which cursor style it has (DECSCUSR's '0' to '6'): every end, the
    // crash restore's included, gives it that style back instead of its default.
    void cursorStyleFound(char style);
    // The terminal answered the query: the protocol is pushed now if held, and on every take.
    void protocolOffered(std::string& out);

    // Palette writes are about to go to a board caller's terminal: its own palette is loaded
    // again at the end.
    void paletteWritesBegin();

    // A terminal of `size`, smaller than the picture, is asked once to grow, where the profile
    // says a grow is shown (TerminalProfile::showsGrow).
    void askToGrow(TerminalSize size, std::string& out);
    // The terminal's size now. Once it differs from the size before the request, giving back asks
    // for that size again.
    void sizeIs(TerminalSize size);
    // The grow request is over (text mode): the next colour mode asks anew.
    void forgetGrowRequest() { askedToGrowFrom_.reset(); }

private:
    void pushProtocol(std::string& out);
    void released();
    // What gives the cursor back: shown, in its own style, the character set ASCII again.
    std::string cursorUndo() const;

    int fd_;
    std::optional<termios> found_;
    TerminalProfile profile_;
    TerminalRestore restore_;
    bool held_ = false;                            // in raw mode on the alternate screen
    bool paletteWritten_ = false;                  // palette writes went to a caller
    bool queried_ = false;                         // the keyboard protocol query went out
    bool protocolOffered_ = false;                 // the terminal answered it
    bool protocolPushed_ = false;                  // our flags are pushed now
    std::optional<TerminalSize> askedToGrowFrom_;  // the size before asking it to grow
    bool sizeChanged_ = false;         // it changed since: the first size is put back at the end
    std::optional<char> cursorStyle_;  // the style the terminal reported having
    std::optional<std::size_t> cursorStep_;  // where the cursor's undo stands in the restore
};

}  // namespace obc
