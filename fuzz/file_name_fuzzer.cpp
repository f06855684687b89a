// The naming rules of the application file, fed any initials of up to 255 bytes.
//
// Checks: the cut initials are the first 8 bytes; "Device unavailable" exactly when the second
// byte is a colon; a name is accepted exactly when it holds no control code, no forbidden
// character and a last part that is not empty and has no wildcard or dot; an accepted name's
// path, read back from UTF-8 into code page 437, is the initials with separators as '/' and
// letters a to z upper-cased, then ".APP"; and naming the upper-cased initials, or those with
// '/' for '\', gives the same path again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "appfile/file_name.hpp"
#include "console/cp437.hpp"

namespace {

constexpr std::size_t kMaxAnswer = 255;

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Whether the rules refuse the characters of the initials (the drive aside).
bool breaksTheRules(std::string_view initials) {
    for (char c : initials) {
        if (static_cast<unsigned char>(c) < 32 ||
            std::string_view("\"+,;<=>[]|:").find(c) != std::string_view::npos) {
            return true;
        }
    }
    std::size_t lastStart = 0;
    for (std::size_t i = 0; i < initials.size(); ++i) {
        if (isSeparator(initials[i])) {
            lastStart = i + 1;
        }
    }
    const std::string_view lastPart = initials.substr(lastStart);
    return lastPart.empty() || lastPart.find_first_of("*?.") != std::string_view::npos;
}

// The code points of a UTF-8 text; nothing when it is not well formed.
std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80        ? 1
                                   : lead >> 5 == 0x6 ? 2
                                   : lead >> 4 == 0xE ? 3
                                                      : 0;
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        char32_t point = length == 1 ? lead : lead & (length == 2 ? 0x1FU : 0x0FU);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next >> 6 != 0x2) {
                return std::nullopt;
            }
            point = (point << 6) | (next & 0x3FU);
        }
        points += point;
        i += length;
    }
    return points;
}

// The path read back into code page 437: '/' stays, every other glyph gives its byte.
std::optional<std::string> cp437FromPath(std::string_view path) {
    const auto points = decodeUtf8(path);
    if (!points) {
        return std::nullopt;
    }
    std::string bytes;
    for (char32_t point : *points) {
        if (point == U'/') {
            bytes += '/';
        } else if (const auto byte = obc::cp437FromUnicode(point)) {
            bytes += static_cast<char>(*byte);
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxAnswer) {
        return -1;
    }
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    const std::string cut = obc::cutInitials(typed);
    check(cut == typed.substr(0, 8));

    const obc::FilePath named = obc::appFilePath(cut);
    const bool namesADrive = cut.size() >= 2 && cut[1] == ':';
    if (named.failure) {
        check(named.path.empty());
        check(named.failure->message ==
              (namesADrive ? std::string_view("Device unavailable") : "Bad file name"));
        check(namesADrive || breaksTheRules(cut));
        return 0;
    }
    check(!namesADrive && !breaksTheRules(cut));

    std::string expected;
    for (char c : cut) {
        expected += isSeparator(c) ? '/' : c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    expected += ".APP";
    check(cp437FromPath(named.path) == expected);

    std::string upper = cut;
    std::string forwardSlashes = cut;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        upper[i] = obc::upperCasedLetter(cut[i]);
        forwardSlashes[i] = cut[i] == '\\' ? '/' : cut[i];
    }
    for (const std::string& again : {upper, forwardSlashes}) {
        const obc::FilePath renamed = obc::appFilePath(again);
        check(!renamed.failure && renamed.path == named.path);
    }
    return 0;
}
