#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace obc::test {

// The bytes of a file, or "<missing>" when it cannot be opened, so that a test's expectation
// tells an absent file from an empty one.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace obc::test
