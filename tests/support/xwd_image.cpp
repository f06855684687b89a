#include "support/xwd_image.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace obc::test {
namespace {

// The header's fields, each a 32-bit number in the dump's own (big-endian) order.
enum Field {
    kHeaderSize = 0,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kRedMask = 14,
    kGreenMask = 15,
    kBlueMask = 16,
    kColours = 19,
    kFields = 25,
};

std::uint32_t bigEndian(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    }
    return value;
}

std::uint8_t masked(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    return static_cast<std::uint8_t>((pixel & mask) >> shift);
}

}  // namespace

std::optional<XwdImage> XwdImage::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), {}};
    if (data.size() < kFields * 4) {
        return std::nullopt;
    }
    auto field = [&data](Field f) { return bigEndian(data, static_cast<std::size_t>(f) * 4); };
    const std::uint32_t bitsPerPixel = field(kBitsPerPixel);
    if (bitsPerPixel != 32 && bitsPerPixel != 24) {
        return std::nullopt;
    }
    XwdImage image;
    image.width = static_cast<int>(field(kWidth));
    image.height = static_cast<int>(field(kHeight));
    const std::size_t bytesPerLine = field(kBytesPerLine);
    const std::size_t start = field(kHeaderSize) + 12u * field(kColours);
    const std::size_t bytesPerPixel = bitsPerPixel / 8;
    const bool mostSignificantFirst = field(kByteOrder) == 1;
    if (data.size() < start + bytesPerLine * static_cast<std::size_t>(image.height)) {
        return std::nullopt;
    }
    image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t at = start + static_cast<std::size_t>(y) * bytesPerLine +
                                   static_cast<std::size_t>(x) * bytesPerPixel;
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < bytesPerPixel; ++i) {
                const auto byte = static_cast<unsigned char>(data[at + i]);
                pixel = mostSignificantFirst ? (pixel << 8) | byte
                                             : pixel | (std::uint32_t{byte} << (8 * i));
            }
            image.pixels.push_back({masked(pixel, field(kRedMask)),
                                    masked(pixel, field(kGreenMask)),
                                    masked(pixel, field(kBlueMask))});
        }
    }
    return image;
}

}  // namespace obc::test
