#include <cctype>

#include "door/drop_file_load.hpp"

namespace obc {
namespace {

// What ends a folder's name in a path: Windows takes either slash.
#if defined(_WIN32)
constexpr const char* kFolderSeparators = "/\\";
#else
constexpr const char* kFolderSeparators = "/";
#endif

}  // namespace

int dorinfoNode(const std::string& path) {
    const std::size_t slash = path.find_last_of(kFolderSeparators);
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (name.size() == 12 && name.starts_with("DORINFO") && name.ends_with(".DEF") &&
        name[7] >= '1' && name[7] <= '9') {
        return name[7] - '0';
    }
    return 0;
}

std::variant<DropFile, DropFileError> parseDropFileAt(const std::string& path,
                                                      std::string_view bytes) {
    auto parsed = parseDropFile(bytes);
    if (auto* error = std::get_if<DropFileError>(&parsed)) {
        return DropFileError{"the drop file " + path + ": " + error->reason};
    }
    DropFile& file = std::get<DropFile>(parsed);
    if (file.kind == DropKind::dorinfo) {
        file.node = dorinfoNode(path);
    }
    return parsed;
}

}  // namespace obc
