#pragma once

#include "core/text/language.h"
#include "core/files/table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Reads a table from CSV bytes (UTF-8, or Windows-1252 when they hold no
// UTF-8 character of several bytes, see AsUtf8; CR LF or LF line ends; empty lines skipped). On an error the
// table is left as it was. Row attributes and the comment are not part of
// the format: they come back as 0 and empty.
std::optional<CsvError> ReadCsvTable(std::string_view bytes, NumericTable& table,
                                     Language language = Language::Spanish);

// A CSV file larger than this is no table the program reads.
constexpr std::size_t kMaxCsvBytes = 64 * 1024 * 1024;

// The error for a CSV file over kMaxCsvBytes, given its first kMaxCsvBytes
// bytes: it names the line, counted as the reader counts them, that runs
// past the limit.
CsvError CsvTooLarge(std::string_view firstBytes);

// The pieces of the CSV form that the wide table above and the long table
// (long_csv.h) share.
namespace csv_detail {

// The field as written: after an apostrophe when it begins as a
// spreadsheet formula would (StartsLikeFormula), then between quotes, with
// its quotes doubled, when it holds a comma, a quote or a line end.
std::string Field(const std::string& text);
// Whether a spreadsheet could take the text for a formula and run it: it
// begins with '=', '+', '@', a tab or a CR, or with '-' and is no number
// (the OWASP rule on CSV injection); or it is such a text after
// apostrophes, so that the writer's apostrophe is told from the text's own.
bool StartsLikeFormula(std::string_view text);
// A field as read, without the apostrophe Field put before a formula.
std::string WithoutFormulaGuard(std::string field);
// The text without a leading byte-order mark, as UTF-8: bytes without a
// single well-formed character of several bytes that are not valid UTF-8
// are taken as Windows-1252 and converted into `converted`; UTF-8 with a
// byte that belongs to no character throws CsvError naming its line ("byte
// 0xFF no válido en UTF-8", in `language`).
std::string_view AsUtf8(std::string_view bytes, std::string& converted, Language language = Language::Spanish);

// Splits UTF-8 text into records of fields, with the line each record
// begins on; empty lines are skipped.
class CsvParser {
public:
    explicit CsvParser(std::string_view text) : text_(text) {}

    // False at the end of the text; throws CsvError on malformed quoting or
    // a record of more than kMaxTableCount + 1 fields.
    bool Next(std::vector<std::string>& fields, int& line);

private:
    void SkipLineEnd();
    std::string ReadField();

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

} // namespace csv_detail

} // namespace ls
