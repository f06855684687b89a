#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/screen.hpp"
#include "record/app_record.hpp"

namespace obc {

// One answer of a form: where readLine starts it, the record field that receives it, and the rows
// of its group on the form (its label and the guides under that label; the first answer's group
// also holds the form's box), kept in view while it is asked.
struct InputField {
    int row;
    int column;
    std::string AppRecord::*answer;
    RowSpan group;
};

// The fixed data of one Infoform: its kind, the heading stored in the record (the kind's own,
// kKindNames), the template written from row 1 downwards (code page 437 bytes, one text per row),
// and the fields in the order asked.
struct InfoformData {
    AppKind kind;
    std::string_view heading;
    std::span<const std::string_view> templateRows;
    std::span<const InputField> fields;
};

const InfoformData& infoformData(AppKind kind);

}  // namespace obc
