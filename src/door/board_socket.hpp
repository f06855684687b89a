#pragma once

namespace obc {

// Connects to the board's socket for the caller on `port` of the loopback (127.0.0.1, then ::1),
// the way a board that runs its own telnet server hands the caller to a door. Returns the
// connected socket, close-on-exec. Throws std::runtime_error with the reason when neither
// address takes the connection.
int connectToBoard(int port);

}  // namespace obc
