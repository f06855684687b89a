#include "process/tzif_file.hpp"

#include <climits>
#include <cstdint>
#include <string>

namespace obc {
namespace {

constexpr std::size_t kHeaderSize = 44;

// The header's six counts, in their order in the file.
struct Counts {
    std::uint64_t utIndicators = 0, standardIndicators = 0, leapSeconds = 0;
    std::uint64_t changes = 0, kinds = 0, nameBytes = 0;
};

// Big-endian numbers and spans read from the front of the bytes, never past their end.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size() - at_; }
    std::optional<std::string_view> take(std::uint64_t size) {
        if (size > left()) {
            return std::nullopt;
        }
        const std::string_view span = bytes_.substr(at_, static_cast<std::size_t>(size));
        at_ += static_cast<std::size_t>(size);
        return span;
    }
    std::optional<std::uint64_t> number(std::size_t width) {
        const auto span = take(width);
        if (!span) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (const char byte : *span) {
            value = value << 8 | static_cast<std::uint8_t>(byte);
        }
        return value;
    }
    // A number of 4 or 8 bytes read as two's complement.
    std::optional<std::int64_t> signedNumber(std::size_t width) {
        const auto value = number(width);
        if (!value) {
            return std::nullopt;
        }
        return width == 8 ? static_cast<std::int64_t>(*value)
                          : static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// "TZif", the version byte, fifteen unused bytes and the counts; the version, or nothing.
std::optional<char> header(ByteReader& reader, Counts& counts) {
    const auto magic = reader.take(4);
    const auto version = reader.take(16);
    if (!magic || *magic != "TZif" || !version) {
        return std::nullopt;
    }
    for (std::uint64_t* count :
         {&counts.utIndicators, &counts.standardIndicators, &counts.leapSeconds, &counts.changes,
          &counts.kinds, &counts.nameBytes}) {
        const auto value = reader.number(4);
        if (!value) {
            return std::nullopt;
        }
        *count = *value;
    }
    return version->front();
}

// The bytes of a data block whose times are `width` bytes long.
std::uint64_t blockSize(const Counts& counts, std::uint64_t width) {
    return counts.changes * (width + 1) + counts.kinds * 6 + counts.nameBytes +
           counts.leapSeconds * (width + 4) + counts.standardIndicators + counts.utIndicators;
}

bool countsHold(const Counts& counts) {
    const auto perKind = [&](std::uint64_t count) { return count == 0 || count == counts.kinds; };
    return counts.kinds >= 1 && counts.nameBytes >= 1 && perKind(counts.utIndicators) &&
           perKind(counts.standardIndicators);
}

bool readChanges(ByteReader& reader, const Counts& counts, std::size_t width, TimeZone& zone) {
    for (std::uint64_t i = 0; i < counts.changes; ++i) {
        const auto when = reader.signedNumber(width);
        if (!when || (!zone.changes.empty() && *when <= zone.changes.back())) {
            return false;
        }
        zone.changes.push_back(*when);
    }
    for (std::uint64_t i = 0; i < counts.changes; ++i) {
        const auto kind = reader.number(1);
        if (!kind || *kind >= counts.kinds) {
            return false;
        }
        zone.kindAt.push_back(static_cast<std::uint8_t>(*kind));
    }
    return true;
}

// Each kind of local time: its offset, whether it is summer time, where its name starts.
bool readKinds(ByteReader& reader, const Counts& counts, TimeZone& zone) {
    for (std::uint64_t i = 0; i < counts.kinds; ++i) {
        const auto offset = reader.signedNumber(4);
        const auto summer = reader.number(1);
        const auto name = reader.number(1);
        if (!offset || !summer || !name || *offset == INT32_MIN || *summer > 1 ||
            *name >= counts.nameBytes) {
            return false;
        }
        zone.offsets.push_back(static_cast<std::int32_t>(*offset));
    }
    return true;
}

// A data block: the changes and kinds kept, the names, leap seconds and indicators passed over.
std::optional<TimeZone> dataBlock(ByteReader& reader, const Counts& counts, std::size_t width) {
    TimeZone zone;
    if (!countsHold(counts) || blockSize(counts, width) > reader.left() ||
        !readChanges(reader, counts, width, zone) || !readKinds(reader, counts, zone) ||
        !reader.take(blockSize(counts, width) - counts.changes * (width + 1) - counts.kinds * 6)) {
        return std::nullopt;
    }
    return zone;
}

// "\n", a TZ rule (or nothing) and "\n".
std::optional<std::optional<TzRule>> footer(ByteReader& reader) {
    const auto opening = reader.take(1);
    if (!opening || *opening != "\n") {
        return std::nullopt;
    }
    std::string text;
    for (auto byte = reader.take(1); byte != "\n"; byte = reader.take(1)) {
        if (!byte) {
            return std::nullopt;
        }
        text += *byte;
    }
    if (text.empty()) {
        return std::optional<TzRule>();
    }
    const auto rule = parseTzRule(text);
    if (!rule) {
        return std::nullopt;
    }
    return std::optional<std::optional<TzRule>>(rule);
}

}  // namespace

std::optional<TimeZone> parseTzif(std::string_view bytes) {
    ByteReader reader(bytes);
    Counts counts;
    const auto version = header(reader, counts);
    if (!version || (*version != '\0' && *version < '2')) {
        return std::nullopt;
    }
    if (*version == '\0') {
        return dataBlock(reader, counts, 4);
    }
    if (blockSize(counts, 4) > reader.left() || !reader.take(blockSize(counts, 4)) ||
        header(reader, counts) != version) {
        return std::nullopt;
    }
    auto zone = dataBlock(reader, counts, 8);
    const auto rule = zone ? footer(reader) : std::nullopt;
    if (!rule) {
        return std::nullopt;
    }
    zone->rule = *rule;
    return zone;
}

}  // namespace obc
