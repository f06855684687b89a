#pragma once

#include "door/drop_file.hpp"

namespace obc {

// Which connection a door's run goes over:
// - localTerminal: the terminal the door runs in, as it is (comm type 0, COM0: a sysop trying
//   the door at the board's own console);
// - telnetSocket: the socket the drop file hands over by its handle, an inherited descriptor;
// - boardTerminal: the terminal the board runs the door in (a stdio door in a pty of the
//   board's: the drop file's handle, if any, is the board's own, not ours);
// - boardSocket: the board's socket for the caller, which the door connects to (--board-port):
//   the caller's bytes as they are, the board speaking telnet to the caller itself;
// - none: no connection at all, a clear message.
enum class ConnectionKind { localTerminal, telnetSocket, boardTerminal, boardSocket, none };

// The choice, from the drop file, whether its handle is a connected stream socket here, and
// whether the door has a controlling terminal.
ConnectionKind chooseConnection(const DropFile& file, bool handleIsSocket, bool haveTerminal);

// Whether `fd` is an open, connected stream socket.
bool isConnectedSocket(int fd);

}  // namespace obc
