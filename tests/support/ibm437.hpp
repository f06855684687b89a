#pragma once

#include <string>
#include <string_view>

namespace obc::test {

// The code points the C library's "IBM437" converter gives for a text of bytes, one a byte: an
// oracle for the code page that shares nothing with the program's own table. It gives the control
// codes U+0000 to U+001F and U+007F for bytes 0 to 31 and 127, not the glyphs a PC shows.
std::u32string codePointsFromIbm437(std::string_view bytes);

// The same text as UTF-8, for readable expectations.
std::string utf8FromIbm437(std::string_view bytes);

}  // namespace obc::test
