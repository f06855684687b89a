#pragma once

#include <span>
#include <string>
#include <string_view>

#include "record/app_record.hpp"

namespace obc {

// One answer of a form: where readLine starts it, and the record field that receives it.
struct InputField {
    int row;
    int column;
    std::string AppRecord::*answer;
};

// The fixed data of one Infoform: the heading stored in the record, the template written from
// row 1 downwards (code page 437 bytes, one text per row), and the fields in the order asked.
struct InfoformData {
    std::string_view heading;
    std::span<const std::string_view> templateRows;
    std::span<const InputField> fields;
};

const InfoformData& infoformData(AppKind kind);

}  // namespace obc
