// Build tool of the web page, run under node: reads a PSF console font with the program's own
// font reader and writes its 256 glyphs in code page 437 order, 16 bytes each, so that the page
// carries the glyphs and not the reader. A font that the reader refuses fails the build.

#include <cstdio>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/vga/vga_font.hpp"

namespace {

std::vector<std::uint8_t> readFile(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        throw std::runtime_error(std::string("cannot open ") + path);
    }
    std::vector<std::uint8_t> bytes;
    int c = 0;
    while ((c = std::fgetc(in)) != EOF) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    std::fclose(in);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: font_packer FONT.psf NAME GLYPHS.bin\n", stderr);
        return 2;
    }
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    try {
        const obc::VgaFont font = obc::parsePsfFont(readFile(args[1]), args[2]);
        std::FILE* out = std::fopen(args[3], "wb");
        if (out == nullptr) {
            throw std::runtime_error(std::string("cannot write ") + args[3]);
        }
        for (const obc::Glyph& glyph : font.glyphs) {
            std::fwrite(glyph.data(), 1, glyph.size(), out);
        }
        if (std::fclose(out) != 0) {
            throw std::runtime_error(std::string("cannot write ") + args[3]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "font_packer: %s\n", e.what());
        return 1;
    }
    return 0;
}
