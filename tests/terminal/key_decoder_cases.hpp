#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace obc::test {

using namespace std::string_view_literals;

// Bytes from a terminal and what the decoder makes of them (in the words of describe()):
// "^M" Enter, "^[" Esc, "^H" Backspace, "xNN" NUL and scan code NN, "#NNN" a code page 437 byte.
struct DecoderCase {
    std::string_view bytes;
    std::vector<std::string> expected;
    bool whileAnswerAwaited = false;  // fed while the program awaits an answer from the terminal
};

inline const std::string kLongSequence = "\x1b[" + std::string(300, '1') + "A";

inline const std::vector<DecoderCase> kCases = {
    // Plain bytes and control codes.
    {"a~ Z", {"a", "~", " ", "Z"}},
    {"\r\n\x7f\x08\x03\t\x01\x1a\x1c\x1f",
     {"^M", "^M", "^H", "^H", "^C", "^I", "^A", "suspend", "^\\", "^_"}},
    {"\0"sv, {"x3"}},
    // UTF-8 into code page 437; what it cannot hold is refused, malformed bytes too.
    {"\xc3\xa9\xe2\x96\x88\xc2\xa0\xe2\x8c\x82", {"#130", "#219", "#255", "#127"}},
    {"\xe2\x82\xac\xe2\x98\xba\xc2\x85\xf0\x9f\x98\x80", {"refused", "#1", "refused", "refused"}},
    // Typed glyphs below 32 are text, not the control keys of the same code.
    {"\xc2\xa7\xc2\xb6\xe2\x99\xaa\xe2\x97\x99\xe2\x86\x92\x15\r\n",
     {"#21", "#20", "#13", "#10", "#26", "^U", "^M", "^M"}},
    {"\x1b[167u\x1b[0;;9786u\x1b[200~\xc2\xa7\r\x1b[201~", {"#21", "#1", "#21", "^M"}},
    {"\xc3(", {"refused", "("}},
    {"\x80\x9b\xff", {"refused", "refused", "refused"}},
    {"\xc0\xaf", {"refused", "refused"}},
    {"\xe0\x80\x80", {"refused", "refused", "refused"}},                 // overlong
    {"\xed\xa0\x80", {"refused", "refused", "refused"}},                 // surrogate
    {"\xf4\x90\x80\x80", {"refused", "refused", "refused", "refused"}},  // past U+10FFFF
    // Cursor and editing keys, CSI and SS3.
    {"\x1b[A\x1b[B\x1b[C\x1b[D", {"x72", "x80", "x77", "x75"}},
    {"\x1bOA\x1bOB\x1bOC\x1bOD", {"x72", "x80", "x77", "x75"}},
    {"\x1b[H\x1b[F\x1bOH\x1bOF", {"x71", "x79", "x71", "x79"}},
    {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {"x71", "x79", "x71", "x79"}},
    {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {"x82", "x83", "x73", "x81"}},
    // Function keys.
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {"x59", "x60", "x61", "x62"}},
    {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {"x59", "x60", "x61", "x62"}},
    {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {"x59", "x60", "x61", "x62", "x63"}},
    {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~", {"x63", "x64", "x65", "x66"}},
    {"\x1b[20~\x1b[21~\x1b[23~\x1b[24~", {"x67", "x68", "x133", "x134"}},
    // Ctrl and Alt with cursor keys; Shift leaves them plain.
    {"\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C\x1b[1;5H", {"x141", "x145", "x115", "x116", "x119"}},
    {"\x1b[1;5F\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~", {"x117", "x132", "x118", "x146", "x147"}},
    {"\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C\x1b[1;3H", {"x152", "x160", "x155", "x157", "x151"}},
    {"\x1b[1;3F\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~", {"x159", "x153", "x161", "x162", "x163"}},
    {"\x1b[1;2A\x1b[3;2~\x1b[1;6D\x1b[1;4A", {"x72", "x83", "x115", "x152"}},
    {"\x1b[1;65A\x1b[1;129B\x1b[1;33C", {"x72", "x80", "x157"}},  // locks ignored, Meta is Alt
    {"\x1b[1;7A\x1b[1;9A\x1b[3;17~", {}},  // Ctrl-Alt, Super, Hyper: the PC has no code
    // Function keys with Shift, Ctrl, Alt.
    {"\x1b[1;2P\x1b[21;2~\x1b[1;5Q\x1b[20;5~\x1b[1;3S\x1b[15;3~",
     {"x84", "x93", "x95", "x102", "x107", "x108"}},
    {"\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
     {"x135", "x136", "x137", "x138", "x139", "x140"}},
    {"\x1b[1;6P\x1b[1;4P\x1b[13;2~", {"x94", "x104", "x86"}},
    // SS3 with modifiers.
    {"\x1bO5A\x1bO2P\x1bO1;5C\x1bO3D", {"x141", "x84", "x116", "x155"}},
    // rxvt: Shift arrows, Ctrl arrows, and the $ ^ @ finals.
    {"\x1b[a\x1b[b\x1b[c\x1b[d", {"x72", "x80", "x77", "x75"}},
    {"\x1bOa\x1bOb\x1bOc\x1bOd", {"x141", "x145", "x116", "x115"}},
    {"\x1b[2$\x1b[3^\x1b[5@\x1b[11^\x1b[7$\x1b[8^\x1b[23$",
     {"x82", "x147", "x132", "x94", "x71", "x117", "x135"}},
    // Back tab and the keypad in application mode.
    {"\x1b[Z\x1bOM\x1bOp\x1bOk\x1bOy", {"x15", "^M", "0", "+", "9"}},
    // ESC and a key at once: Alt, where the PC has a code.
    // A letter or digit right after \x1b needs a literal of its own.
    // clang-format off
    {"\x1b" "a" "\x1b" "A" "\x1b" "z" "\x1b" "1" "\x1b" "0" "\x1b" "=",
     {"x30", "x30", "x44", "x120", "x129", "x131"}},
    {"\x1b\r\x1b\x7f\x1b\t\x1b;\x1b/", {"x28", "x14", "x165", "x39", "x53"}},
    {"\x1b!\x1b\xc3\xa9\x1b\x03" "b", {"b"}},
    // clang-format on
    {"\x1b", {"^["}},
    {"\x1b\x1b", {"^[", "^["}},
    // ESC in front of a whole key sequence: that key with Alt (rxvt's Alt-Up is ESC ESC [ A).
    {"\x1b\x1b[A\x1b\x1b[B\x1b\x1b[D\x1b\x1b[C\x1b\x1bOA\x1b\x1b[a\x1b\x1b[1;2A",
     {"x152", "x160", "x155", "x157", "x152", "x152", "x152"}},
    {"\x1b\x1b[H\x1b\x1b[F\x1b\x1b[5~\x1b\x1b[6~\x1b\x1b[2~\x1b\x1b[3~\x1b\x1b[7$",
     {"x151", "x159", "x153", "x161", "x162", "x163", "x151"}},
    {"\x1b\x1bOP\x1b\x1b[12~\x1b\x1b[[C\x1b\x1b[15~\x1b\x1b[1;2S\x1b\x1b[21~\x1b\x1b[23~\x1b\x1b["
     "24~",
     {"x104", "x105", "x106", "x108", "x107", "x113", "x139", "x140"}},
    {"\x1b\x1b[97u\x1b\x1b[13u\x1b\x1b[27;2;65~\x1b\x1bOM\x1b\x1bOq\x1b\x1b[Z",
     {"x30", "x28", "x30", "x28", "x120", "x165"}},
    // Ctrl-Alt has no code; a release is nothing.
    {"\x1b\x1b[1;5A\x1b\x1bOa\x1b\x1b[99;5u\x1b\x1b[1;3:3A", {}},
    // Before anything else the first ESC is the Esc key.
    // clang-format off
    {"\x1b\x1b\x1b[A\x1b\x1b" "a\x1b\x1b\r", {"^[", "x152", "^[", "x30", "^[", "x28"}},
    // clang-format on
    {"\x1b\x1b[?62c\x1b\x1b[25~\x1b\x1b[1;\r\x1b\x1b[M #$\x1b\x1b[[Z",
     {"^[", "^[", "^[", "^M", "^[", "^["}},
    {"\x1b\x1b[200~a\x1b[201~\x1b\x1b]0\x07", {"^[", "a", "^[", "x27", "0", "^G"}},
    // Sequences that are no keys are swallowed whole.
    {"\x1b[?62;22c\x1b[>1;10;0c\x1b[24;80R\x1b[I\x1b[O", {}},
    // Strings only while an answer is awaited; the device attributes are the last answer.
    {"\x1b]11;rgb:0000/0000/0000\x07\x1b]0;t\xc3\xa9tle\x1b\\", {}, true},
    {"\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\\x1b^pm\x1b\\\x1bXsos\x07", {}, true},
    {"\x1bPx\x1b\\\x1b[?62;22c\x1bPy\x1b\\", {"x25", "y", "x43"}, true},
    // Unasked, ESC and an introducer are the letter with Alt, and typing goes on at once.
    {"\x1bPeter\r", {"x25", "e", "t", "e", "r", "^M"}},
    {"\x1b]0;a\x07\x1b_b\x1b^c\x1bXd\x1b\\",
     {"x27", "0", ";", "a", "^G", "b", "c", "x45", "d", "x43"}},
    {"\x1b[M #$\x1b[M\xff\x1b\x80\x1b[<0;10;5M\x1b[<0;10;5m", {}},
    {"\x1b[2 q\x1b[?2026;2$y\x1b[25~\x1b[99~\x1b[E\x1bOE\x1b[G\x1b[57427~", {}},
    {"\x1b[200~\x1b[201~", {}},
    {kLongSequence, {}},
    // A sequence cut short by a control byte or ESC gives way to what follows.
    {"\x1b[1;\x1b[A\x1b[1\r\x1b]0;t\x1b[B", {"x72", "^M", "x80"}, true},
    // The keyboard protocol's answer; Ctrl-C and friends in it.
    {"\x1b[?0u\x1b[?3u\x1b[?31u", {"protocol 0", "protocol 3", "protocol 31"}},
    {"\x1b[27u\x1b[27;3u\x1b[13u\x1b[13;3u\x1b[13;5u", {"^[", "x1", "^M", "x28", "^J"}},
    {"\x1b[9u\x1b[9;2u\x1b[9;5u\x1b[127u\x1b[127;5u\x1b[127;3u",
     {"^I", "x15", "x148", "^H", "^?", "x14"}},
    {"\x1b[99;5u\x1b[97;5u\x1b[97;6u\x1b[97;3u\x1b[50;5u\x1b[91;5u",
     {"^C", "^A", "^A", "x30", "x3", "^["}},
    {"\x1b[97;7u\x1b[97;9u\x1b[49;5u\x1b[57376u\x1b[57428u", {}},
    // Ctrl-Z suspends in every form; with Alt it is no suspend.
    {"\x1b[122;5u\x1b[122;6u\x1b[27;5;122~\x1b[122;7u", {"suspend", "suspend", "suspend"}},
    // Text keys of the protocol: with reported text, shifted key, or from the layout.
    {"\x1b[97u\x1b[97;2u\x1b[49;2u\x1b[49:33;2u\x1b[97;65u\x1b[97;66u",
     {"a", "A", "!", "!", "A", "a"}},
    {"\x1b[97;;65u\x1b[0;;233:97u\x1b[8364u\x1b[97;1:2u", {"A", "#130", "a", "refused", "a"}},
    // Releases are nothing; bare modifiers and locks going down are key-downs.
    {"\x1b[97;1:3u\x1b[1;1:3A\x1b[3;1:3~\x1b[57441;2:3u", {}},
    {"\x1b[57441u\x1b[57442;5u\x1b[57449;3:2u\x1b[57358u", {"down", "down", "down", "down"}},
    {"\x1b[1;5:1A\x1b[3;1:2~\x1b[1;1:1P", {"x141", "x83", "x59"}},
    // The protocol's keypad, and Ctrl-Pause as Ctrl-Break.
    {"\x1b[57399u\x1b[57413u\x1b[57414u\x1b[57419u\x1b[57419;5u\x1b[57426u",
     {"0", "+", "^M", "x72", "x141", "x83"}},
    {"\x1b[57362;5u\x1b[57362u", {"x0"}},
    // xterm's other-keys form.
    {"\x1b[27;5;99~\x1b[27;3;120~\x1b[27;2;65~", {"^C", "x45", "A"}},
    // Bracketed paste: text, line ends as Enter, no other control, no sequence.
    {"\x1b[200~ab\r\ncd\nef\x03\x1b\t\x7f\x1b[201~", {"a", "b", "^M", "c", "d", "^M", "e", "f"}},
    {"\x1b[200~x\x1b[Ay\x1b"
     "z\xc3\xa9\xe2\x82\xac\r\r\n\x1b[201~\x1b[A",
     {"x", "y", "z", "#130", "refused", "^M", "^M", "x72"}},
};

}  // namespace obc::test
