#include "appfile/file_name.hpp"

#include "console/cp437.hpp"
#include "record/saved_file.hpp"

// On DOS and Windows the initials name the file as they are: a drive letter is a real drive (the
// writer finds out whether it exists), backslash and slash separate directories. On DOS the bytes
// stay code page 437; on Windows the name is their UTF-8 form, which the writer gives to the wide
// calls.

namespace obc {

FilePath appFilePath(std::string_view cutInitials, const FilePlace& place) {
    if (!place.folder.empty() && namesDirectoryOrDrive(cutInitials)) {
        return {{}, Failure{message::kAccessError, FileStep::name}, {}};
    }
    if (auto failure = badNameFailure(cutInitials)) {
        return {{}, failure, {}};
    }
    std::string name;
    for (char c : cutInitials) {
        name += c == '/' ? '\\' : upperCasedLetter(c);
    }
#if defined(_WIN32)
    name = utf8FromCp437(name);
#endif
    std::string inFolder = name + std::string(kAppExtension);
    std::string path = place.folder.empty() ? inFolder : place.folder + "\\" + inFolder;
    return {std::move(path), std::nullopt, std::move(inFolder)};
}

}  // namespace obc
