#include "appfile/file_name.hpp"

#include "appfile/error_messages.hpp"
#include "console/cp437.hpp"
#include "record/saved_file.hpp"

namespace obc {
namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

FilePath appFilePath(std::string_view cutInitials, const FilePlace& place) {
    if (!place.folder.empty() && namesDirectoryOrDrive(cutInitials)) {
        return {{}, Failure{message::kAccessError, FileStep::name}, {}};
    }
    // A POSIX file system has no drives: whatever a drive letter names does not exist.
    if (namesDrive(cutInitials)) {
        return {{}, Failure{message::kDeviceUnavailable, FileStep::drive}, {}};
    }
    if (auto failure = badNameFailure(cutInitials)) {
        return {{}, failure, {}};
    }
    std::string name;
    for (char c : cutInitials) {
        name += isSeparator(c) ? '/' : upperCasedLetter(c);
    }
    std::string inFolder = utf8FromCp437(name) + std::string(kAppExtension);
    std::string path = place.folder.empty() ? inFolder : place.folder + "/" + inFolder;
    return {std::move(path), std::nullopt, std::move(inFolder)};
}

}  // namespace obc
