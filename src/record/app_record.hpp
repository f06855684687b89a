#pragma once

#include <string>

#include "record/app_kind.hpp"

namespace obc {

// The answers of one Infoform, each a text of 0 to 255 code page 437 bytes exactly as typed.
// Empty at the start of the program and not cleared on a restart: each form asks every field its
// kind writes, so no answer of an earlier attempt reaches a file.
struct AppRecord {
    AppKind kind = AppKind::distro;
    std::string heading;
    std::string name;
    std::string alias;
    std::string initials;  // upper-cased by the form; cut to 8 characters when the file is named
    std::string address1;
    std::string address2;
    std::string address3;
    std::string phone;
    std::string bbsName;
    std::string bbsNumber;
    std::string joinNet;
    std::string language1;
    std::string language2;
    std::string language3;
    std::string language4;
    std::string timeToCode;
    std::string longDistance;
    std::string reason1;
    std::string reason2;
};

}  // namespace obc
