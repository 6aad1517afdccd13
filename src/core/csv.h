#pragma once

#include "core/table.h"

#include <optional>
#include <string>
#include <string_view>

namespace ls {

// A table as comma-separated values (RFC 4180): a header record of the
// column names after an empty first field, then one record per row with its
// name and values. Text is UTF-8; values carry 17 significant digits and a
// full stop, so a double survives the trip unchanged.
std::string TableCsvText(const NumericTable& table);

struct CsvError {
    int line = 0; // where the offending record begins, from 1
    std::string message;
};

// Reads a table from CSV bytes (UTF-8, or Windows-1252 when they are not
// valid UTF-8; CR LF or LF line ends; empty lines skipped). On an error the
// table is left as it was. Row attributes and the comment are not part of
// the format: they come back as 0 and empty.
std::optional<CsvError> ReadCsvTable(std::string_view bytes, NumericTable& table);

} // namespace ls
