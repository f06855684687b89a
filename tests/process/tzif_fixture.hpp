#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace obc::test {

// A TZif file as RFC 8536 lays it out, written byte by byte by the test. Every field can be set
// to what a malformed file would hold.
struct Fixture {
    char version = '2';
    char secondVersion = '2';
    std::string magic = "TZif";
    std::vector<std::int64_t> changes;
    std::vector<std::uint8_t> kindAt;
    struct Kind {
        std::int64_t offset;
        std::uint8_t summer = 0;
        std::uint8_t nameAt = 0;
    };
    std::vector<Kind> kinds;
    std::string names = std::string("LMT\0STD\0DST", 12);  // the designations, each NUL-ended
    std::uint32_t leapSeconds = 0;
    std::uint32_t standardIndicators = 0;
    std::int64_t changeCount = -1;  // the header's count, when it should lie
    std::int64_t kindCount = -1;
    std::string footer = "\n\n";
};

inline std::string bigEndian(std::uint64_t value, int width) {
    std::string bytes;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        bytes += static_cast<char>(value >> shift & 0xFF);
    }
    return bytes;
}

inline std::string header(const Fixture& f, char version, std::size_t changes, std::size_t kinds,
                          std::size_t names) {
    std::string bytes = f.magic + version + std::string(15, '\0');
    for (const std::uint64_t count :
         {std::uint64_t{0}, std::uint64_t{f.standardIndicators}, std::uint64_t{f.leapSeconds},
          std::uint64_t{changes}, std::uint64_t{kinds}, std::uint64_t{names}}) {
        bytes += bigEndian(count, 4);
    }
    return bytes;
}

inline std::string dataBlock(const Fixture& f, char version, int width) {
    const auto count = [](std::int64_t lie, std::size_t real) {
        return lie >= 0 ? static_cast<std::size_t>(lie) : real;
    };
    std::string bytes = header(f, version, count(f.changeCount, f.changes.size()),
                               count(f.kindCount, f.kinds.size()), f.names.size());
    for (const std::int64_t when : f.changes) {
        bytes += bigEndian(static_cast<std::uint64_t>(when), width);
    }
    for (const std::uint8_t kind : f.kindAt) {
        bytes += static_cast<char>(kind);
    }
    for (const auto& kind : f.kinds) {
        bytes += bigEndian(static_cast<std::uint64_t>(kind.offset), 4);
        bytes += static_cast<char>(kind.summer);
        bytes += static_cast<char>(kind.nameAt);
    }
    bytes += f.names;
    for (std::uint32_t i = 0; i < f.leapSeconds; ++i) {  // 2017's leap second, 27 in all
        bytes += bigEndian(1483228826, width) + bigEndian(27, 4);
    }
    bytes += std::string(f.standardIndicators, '\0');
    return bytes;
}

// Version 2 and later: a version 1 block that says universal time, then the real data.
inline std::string fileOf(const Fixture& f) {
    if (f.version == '\0') {
        return dataBlock(f, '\0', 4);
    }
    Fixture stub;
    stub.magic = f.magic;
    stub.kinds = {{0}};
    stub.names = std::string(1, '\0');
    return dataBlock(stub, f.version, 4) + dataBlock(f, f.secondVersion, 8) + f.footer;
}

}  // namespace obc::test
