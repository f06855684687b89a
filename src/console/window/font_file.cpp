#include "console/window/font_file.hpp"

#include <zlib.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace obc {
namespace {

// Far more than any console font: a file that grows beyond it is not one.
constexpr std::size_t kLargestFont = 4 << 20;

// Why reading stopped, in words of our own: zlib's messages start with the path.
std::string readError(gzFile file) {
    int code = Z_OK;
    gzerror(file, &code);
    switch (code) {
        case Z_ERRNO:
            return std::strerror(errno);
        case Z_BUF_ERROR:
            return "its compressed data is cut short";
        case Z_DATA_ERROR:
            return "its compressed data is damaged";
        case Z_MEM_ERROR:
            return "out of memory";
        default:
            return "zlib error " + std::to_string(code);
    }
}

}  // namespace

VgaFont loadFontFile(const std::string& path) {
    // gzread passes a file that is not compressed through unchanged.
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        const int error = errno;
        throw FontError("font " + path + " cannot be opened: " +
                        (error != 0 ? std::strerror(error) : "out of memory"));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    for (;;) {
        const int got = gzread(file, chunk, sizeof chunk);
        // A compressed file cut short ends like a whole one, with the error kept aside.
        int code = Z_OK;
        gzerror(file, &code);
        if (got < 0 || (got == 0 && code != Z_OK)) {
            const std::string why = readError(file);
            gzclose(file);
            throw FontError("font " + path + " cannot be read: " + why);
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > kLargestFont) {
            gzclose(file);
            throw FontError("font " + path + " is too large for a console font");
        }
    }
    gzclose(file);
    return parsePsfFont(bytes, path);
}

}  // namespace obc
