#include "console/terminal/profile/terminfo_entry.hpp"

#include <sys/auxv.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "process/regular_file.hpp"

namespace obc {
namespace {

// The capabilities' places in their sections, in the order every terminfo library uses.
constexpr std::size_t kDefersWrap = 4;        // boolean xenl
constexpr std::size_t kBackgroundErase = 28;  // boolean bce
constexpr std::size_t kColours = 13;          // number colors
constexpr std::size_t kCursorAddress = 10;    // string cup
constexpr std::size_t kEnterAlternate = 25;   // string smacs
constexpr std::size_t kAlternateChars = 146;  // string acsc

constexpr int kLegacyMagic = 0432;  // numbers of 16 bits
constexpr int kWideMagic = 01036;   // numbers of 32 bits
constexpr std::size_t kLargestEntry = 32768;

// A compiled entry's sections, as offsets into its bytes.
class CompiledEntry {
public:
    explicit CompiledEntry(std::string_view bytes) : bytes_(bytes) {}

    bool parse() {
        if (bytes_.size() < 12) {
            return false;
        }
        const int magic = word(0);
        if (magic != kLegacyMagic && magic != kWideMagic) {
            return false;
        }
        numberWidth_ = magic == kWideMagic ? 4 : 2;
        const int counts[] = {word(2), word(4), word(6), word(8), word(10)};
        for (int count : counts) {
            if (count < 0) {
                return false;
            }
        }
        const auto [names, bools, numbers, strings, table] = counts;
        bools_ = 12 + static_cast<std::size_t>(names);
        boolCount_ = static_cast<std::size_t>(bools);
        numbers_ = bools_ + boolCount_;
        numbers_ += numbers_ % 2;  // the numbers start on an even byte
        numberCount_ = static_cast<std::size_t>(numbers);
        strings_ = numbers_ + numberCount_ * numberWidth_;
        stringCount_ = static_cast<std::size_t>(strings);
        table_ = strings_ + stringCount_ * 2;
        tableSize_ = static_cast<std::size_t>(table);
        return table_ + tableSize_ <= bytes_.size();
    }

    bool flag(std::size_t index) const { return index < boolCount_ && bytes_[bools_ + index] == 1; }
    // Absent and cancelled numbers are negative.
    long number(std::size_t index) const {
        if (index >= numberCount_) {
            return -1;
        }
        const std::size_t at = numbers_ + index * numberWidth_;
        return numberWidth_ == 4 ? static_cast<std::int32_t>(unsignedAt(at, 4)) : word(at);
    }
    std::optional<std::string> text(std::size_t index) const {
        if (index >= stringCount_) {
            return std::nullopt;
        }
        const int offset = word(strings_ + index * 2);
        if (offset < 0 || static_cast<std::size_t>(offset) >= tableSize_) {
            return std::nullopt;  // absent or cancelled
        }
        const std::string_view table = bytes_.substr(table_, tableSize_);
        const std::size_t end = table.find('\0', static_cast<std::size_t>(offset));
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(
            table.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset)));
    }

private:
    std::uint32_t unsignedAt(std::size_t at, std::size_t width) const {
        std::uint32_t value = 0;
        for (std::size_t i = width; i-- > 0;) {
            value = value << 8 | static_cast<std::uint8_t>(bytes_[at + i]);
        }
        return value;
    }
    // A little-endian signed 16-bit word.
    int word(std::size_t at) const { return static_cast<std::int16_t>(unsignedAt(at, 2)); }

    std::string_view bytes_;
    std::size_t numberWidth_ = 2;
    std::size_t bools_ = 0, boolCount_ = 0;
    std::size_t numbers_ = 0, numberCount_ = 0;
    std::size_t strings_ = 0, stringCount_ = 0;
    std::size_t table_ = 0, tableSize_ = 0;
};

constexpr const char* kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

// The folders to look in, in order.
std::vector<std::string> searchFolders() {
    std::vector<std::string> folders;
    const bool trusted = ::getauxval(AT_SECURE) == 0;
    const char* terminfo = trusted ? std::getenv("TERMINFO") : nullptr;
    if (terminfo != nullptr && *terminfo != '\0') {
        folders.emplace_back(terminfo);
    }
    const char* home = trusted ? std::getenv("HOME") : nullptr;
    if (home != nullptr && *home != '\0') {
        folders.push_back(std::string(home) + "/.terminfo");
    }
    const char* dirs = trusted ? std::getenv("TERMINFO_DIRS") : nullptr;
    bool system = dirs == nullptr || *dirs == '\0';
    for (std::string_view list = system ? "" : dirs; !list.empty();) {
        const std::size_t colon = list.find(':');
        const std::string_view folder = list.substr(0, colon);
        if (folder.empty()) {
            system = true;  // an empty entry: the system's folders
        } else {
            folders.emplace_back(folder);
        }
        list = colon == std::string_view::npos ? "" : list.substr(colon + 1);
        system = system || (colon != std::string_view::npos && list.empty());  // a last ':'
    }
    if (system) {
        folders.insert(folders.end(), std::begin(kSystemFolders), std::end(kSystemFolders));
    }
    return folders;
}

}  // namespace

std::optional<TerminfoEntry> parseTerminfoEntry(std::string_view bytes) {
    CompiledEntry entry(bytes);
    if (!entry.parse()) {
        return std::nullopt;
    }
    TerminfoEntry found;
    found.placesCursor = entry.text(kCursorAddress).has_value();
    found.colours = static_cast<int>(std::max(0L, entry.number(kColours)));
    found.backgroundErase = entry.flag(kBackgroundErase);
    found.defersWrap = entry.flag(kDefersWrap);
    found.acsc = entry.text(kAlternateChars);
    found.smacs = entry.text(kEnterAlternate);
    return found;
}

std::optional<TerminfoEntry> readTerminfoEntry(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(name[0]);
    const std::string letter(1, name[0]);
    const std::string hex = {kHex[first >> 4], kHex[first & 0xF]};
    for (const std::string& folder : searchFolders()) {
        for (const std::string& sub : {letter, hex}) {  // Debian's folders; others' hex ones
            if (auto bytes =
                    readRegularFile(folder + "/" + sub + "/" + std::string(name), kLargestEntry)) {
                return parseTerminfoEntry(*bytes);
            }
        }
    }
    return std::nullopt;
}

}  // namespace obc
