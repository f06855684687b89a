#include "appfile/file_name.hpp"

#include "console/cp437.hpp"
#include "record/saved_file.hpp"

// On Windows the initials name the file as on DOS: a drive letter is a real drive (the writer
// finds out whether it exists), backslash and slash separate directories. The name is the
// UTF-8 form of the code page 437 initials; the writer gives it to the wide calls.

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
    std::string inFolder = utf8FromCp437(name) + std::string(kAppExtension);
    std::string path = place.folder.empty() ? inFolder : place.folder + "\\" + inFolder;
    return {std::move(path), std::nullopt, std::move(inFolder)};
}

}  // namespace obc
