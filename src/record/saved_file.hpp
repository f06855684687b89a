#pragma once

#include <string>
#include <string_view>

namespace obc {

// Every application file's name ends so, after the initials.
inline constexpr std::string_view kAppExtension = ".APP";

// What a completed application file is: the initials that name it, cut to their first 8
// characters, and the path it was given on the file system.
struct SavedFile {
    std::string initials;  // code page 437
    std::string path;      // UTF-8, directories separated by '/'

    // The name as the applicant sees it: the cut initials and ".APP", in code page 437.
    std::string shownName() const { return initials + std::string(kAppExtension); }
};

}  // namespace obc
