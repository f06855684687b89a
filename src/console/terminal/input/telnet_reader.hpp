#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace obc {

// The telnet side of a caller's socket, as a pure state machine over the bytes received: it
// takes out the data bytes and says what to answer. The door offers to echo (WILL ECHO) and to
// suppress go-ahead (WILL SGA), so that the caller's terminal sends each key at once and echoes
// nothing itself; it accepts the caller's SGA and refuses every other option either side asks
// for (NAWS among them: the size comes from the cursor-position report). Subnegotiations and
// other commands are swallowed whole. IAC IAC is a data byte 255. CR LF and CR NUL are CR, the
// Enter key. A sequence split across reads is taken up where it stopped.
class TelnetReader {
public:
    // What the door says when the connection starts: IAC WILL ECHO, IAC WILL SGA.
    static std::string_view offer();

    // Appends the data bytes of `received` to `data` and the answers to send to `replies`.
    void read(std::string_view received, std::string& data, std::string& replies);

private:
    enum class State : std::uint8_t {
        data,
        afterCr,     // a CR was taken: a LF or NUL after it belongs to it
        command,     // after IAC
        option,      // after IAC WILL, WONT, DO or DONT: the option byte comes
        sub,         // inside a subnegotiation
        subCommand,  // IAC inside a subnegotiation
    };
    void command(unsigned char byte, std::string& data);
    void option(unsigned char byte, std::string& replies);

    State state_ = State::data;
    unsigned char verb_ = 0;  // WILL, WONT, DO or DONT while its option is awaited
    // Options in force: ours (echo, SGA, offered at the start) and the caller's SGA.
    bool weEcho_ = true;
    bool weSuppressGoAhead_ = true;
    bool theySuppressGoAhead_ = false;
};

// The length of each answer the reader gives: IAC, a verb and an option.
inline constexpr std::size_t kTelnetReplyLength = 3;

// Adds `replies` (whole answers of the reader) to those waiting
// to be sent, keeping one for each option of each side, the latest: a caller that sends requests
// faster than it reads the answers cannot make them pile up beyond 1536 bytes.
void coalesceReplies(std::string_view replies, std::string& waiting);

// Appends `bytes` to `out` with every 255 doubled, as telnet sends a data byte 255.
void appendTelnetData(std::string_view bytes, std::string& out);

}  // namespace obc
