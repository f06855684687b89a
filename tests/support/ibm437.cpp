#include "support/ibm437.hpp"

#include <iconv.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace obc::test {
namespace {

// Converts the whole text from IBM437 to `to`, throwing on any failure of the converter.
std::string convert(std::string_view bytes, const char* to, std::size_t bytesOut) {
    const iconv_t converter = ::iconv_open(to, "IBM437");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::system_error(errno, std::generic_category(), "iconv_open IBM437");
    }
    std::string in(bytes);
    std::vector<char> out(in.size() * bytesOut + 1);
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    char* outPointer = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    const int error = errno;
    ::iconv_close(converter);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) {
        throw std::system_error(error, std::generic_category(), "iconv from IBM437");
    }
    return {out.data(), out.size() - outLeft};
}

}  // namespace

std::u32string codePointsFromIbm437(std::string_view bytes) {
    const std::string raw = convert(bytes, "UTF-32LE", 4);
    std::u32string codePoints;
    for (std::size_t i = 0; i + 3 < raw.size(); i += 4) {
        char32_t codePoint = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            codePoint |= static_cast<char32_t>(static_cast<unsigned char>(raw[i + k])) << (8 * k);
        }
        codePoints.push_back(codePoint);
    }
    return codePoints;
}

std::string utf8FromIbm437(std::string_view bytes) {
    return convert(bytes, "UTF-8", 3);
}

}  // namespace obc::test
