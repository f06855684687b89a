#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "door/drop_file.hpp"

namespace obc {

// The drop file at `path`, read and parsed. Only a regular file of at most 64 KiB is read; a
// DORINFOn.DEF tells its node by its name (DORINFO3.DEF: node 3). The error says what failed,
// with the file's name.
std::variant<DropFile, DropFileError> loadDropFile(const std::string& path);

// The node of a DORINFOn.DEF by its name, whatever its folder and case: n from 1 to 9, or 0 for
// DORINFO.DEF and names of another form.
int dorinfoNode(const std::string& path);

// The drop file read from `path`, parsed: its errors name the file, and a DORINFOn.DEF's node is
// its name's.
std::variant<DropFile, DropFileError> parseDropFileAt(const std::string& path,
                                                      std::string_view bytes);

}  // namespace obc
