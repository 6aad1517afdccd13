/*
 * Turns a numeric table into CSV text and parses such text back into a table. On reading, the
 * bytes are first brought to UTF-8, then a parser yields one record at a time, and the header
 * fixes the width that each later row must match. Writing and reading share one rule for cells a
 * spreadsheet would take as formulas: the writer puts an apostrophe in front and the parser takes
 * it off, so names survive the round trip. Parsing problems are thrown as CsvError with a line
 * number and handed back by ReadCsvTable as a value.
 */
#include "core/files/csv.h"
#include "core/text/catalogue.h"

#include "core/text/codepage.h"
#include "core/files/table_tokens.h"
#include "core/text/text.h"

#include <charconv>
#include <cstdio>
#include <climits>
#include <vector>

namespace ls {

namespace {

// 17 significant digits and a full stop: the double comes back unchanged.
std::string Number(double value)
{
    char text[64];
    // to_chars ignores the locale, so the decimal sign cannot turn into a comma and split the
    // field. The longest results, such as -1.2345678901234567e-308, take 24 characters, well
    // within the buffer.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr;
    return std::string(text, end);
}

} // namespace

namespace csv_detail {

namespace {

// The line, counted from 1 as the parser counts them, of the byte at `at`.
int LineAt(std::string_view bytes, std::size_t at)
{
    long long line = 1;
    for (std::size_t k = 0; k < at && k < bytes.size(); ++k)
        line += bytes[k] == '\n' || (bytes[k] == '\r' && (k + 1 == bytes.size() || bytes[k + 1] != '\n'));
    return line > INT_MAX ? INT_MAX : static_cast<int>(line);
}

} // namespace

// Decides both when Field adds an apostrophe and when WithoutFormulaGuard removes one, so a change
// here alters writing and reading together.
bool StartsLikeFormula(std::string_view text)
{
    if (text.empty())
        return false;
    switch (text.front()) {
    case '=':
    case '+':
    case '@':
    case '\t':
    case '\r':
        return true;
    // A leading minus is harmless when the whole text is a number: "-5" stays as it is, while
    // "-A1" counts as a formula.
    case '-': {
        double number = 0;
        return !table_detail::ParseNumber(StripBlanks(text, " \t"), number);
    }
    case '\'':
        // An apostrophe the writer would put: one more keeps it.
        return StartsLikeFormula(text.substr(1));
    default:
        return false;
    }
}

std::string Field(const std::string& given)
{
    // The guard goes on before the quoting, so it ends up inside the quotes: =A1,B1 becomes
    // "'=A1,B1".
    std::string text = StartsLikeFormula(given) ? "'" + given : given;
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// `line` receives the line on which the record starts, even if quoted fields carry it over several
// lines. At the end of the text both outputs keep their earlier values.
bool CsvParser::Next(std::vector<std::string>& fields, int& line)
{
    // Empty lines carry nothing; spreadsheets leave them at the end.
    while (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n'))
        SkipLineEnd();
    if (pos_ >= text_.size())
        return false;
    line = line_;
    fields.clear();
    while (true) {
        fields.push_back(ReadField());
        // The extra one is the row name in front of the values. Checking inside the loop stops an
        // overlong record before all of it is stored.
        if (fields.size() > kMaxTableCount + 1)
            throw CsvError{line, "more than " + std::to_string(kMaxTableCount) + " columns"};
        if (pos_ >= text_.size())
            return true;
        if (text_[pos_] == ',') {
            ++pos_;
            continue;
        }
        // ReadField stops only at a comma, a line end or the end of the text, so a line end is
        // what remains here.
        SkipLineEnd();
        return true;
    }
}

// Requires pos_ to be on a CR or LF; CR LF is consumed as one line end.
void CsvParser::SkipLineEnd()
{
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
        ++pos_;
    ++pos_;
    ++line_;
}

std::string CsvParser::ReadField()
{
    std::string field;
    if (pos_ < text_.size() && text_[pos_] == '"') {
        // Kept because line_ moves on inside the quotes; an unclosed field is reported where it
        // opened.
        const int start = line_;
        ++pos_;
        while (true) {
            if (pos_ >= text_.size())
                throw CsvError{start, "a quoted field is not closed"};
            const char c = text_[pos_++];
            if (c == '"') {
                // A doubled quote stands for one: "a""b" in quotes reads as a"b.
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            if (c == '\n' || (c == '\r' && (pos_ >= text_.size() || text_[pos_] != '\n')))
                ++line_;
            field += c;
        }
        if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n')
            throw CsvError{line_, "text after the closing quote of a field"};
        return WithoutFormulaGuard(std::move(field));
    }
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n') {
        if (text_[pos_] == '"')
            throw CsvError{line_, "a quote inside a field that does not begin with one"};
        field += text_[pos_++];
    }
    return WithoutFormulaGuard(std::move(field));
}

// Undoes Field's guard by removing just one apostrophe: ''=x gives '=x, whereas 'abc stays whole
// because abc is no formula.
std::string WithoutFormulaGuard(std::string field)
{
    if (field.size() > 1 && field.front() == '\'' && StartsLikeFormula(std::string_view(field).substr(1)))
        field.erase(0, 1);
    return field;
}

// The result views either the caller's bytes or `converted`, so both must outlive its use.
std::string_view AsUtf8(std::string_view bytes, std::string& converted, Language language)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    const Utf8Survey survey = SurveyUtf8(bytes);
    if (survey.firstBad == std::string_view::npos)
        return bytes;
    // Text with well-formed characters of several bytes is UTF-8: read as
    // Windows-1252 instead, every such character would silently become two
    // or three others ("Ñame" as "Ã‘ame"), so a stray byte is refused.
    if (survey.multibyte) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(bytes[survey.firstBad]));
        throw CsvError{LineAt(bytes, survey.firstBad), Say(language, "byte {} no válido en UTF-8", {byte})};
    }
    converted = Cp1252ToUtf8(bytes);
    return converted;
}

} // namespace csv_detail

using csv_detail::AsUtf8;
using csv_detail::CsvParser;
using csv_detail::Field;

std::string TableCsvText(const NumericTable& table)
{
    std::string text;
    for (int j = 1; j <= table.NrOfColumns(); ++j)
        text += ',' + Field(table.ColumnName(j));
    // The header starts with a comma, leaving the cell above the row names empty.
    text += "\r\n";
    for (int i = 1; i <= table.NrOfRows(); ++i) {
        text += Field(table.RowName(i));
        for (int j = 1; j <= table.NrOfColumns(); ++j)
            text += ',' + Number(table.Value(j, i));
        text += "\r\n";
    }
    return text;
}

std::optional<CsvError> ReadCsvTable(std::string_view bytes, NumericTable& table, Language language)
{
    std::string converted;
    try {
        bytes = AsUtf8(bytes, converted, language);
        CsvParser parser(bytes);
        std::vector<std::string> fields;
        int line = 0;
        if (!parser.Next(fields, line))
            throw CsvError{1, "the file holds no table"};
        if (fields.size() < 2)
            throw CsvError{line, "the header names no column"};
        // The header's first field, above the row names, is ignored.
        const std::vector<std::string> names(fields.begin() + 1, fields.end());
        const int columns = static_cast<int>(names.size());

        std::vector<std::string> rowNames;
        std::vector<std::vector<double>> rows;
        while (parser.Next(fields, line)) {
            if (fields.size() != names.size() + 1)
                throw CsvError{line, "the row has " + std::to_string(fields.size()) + " fields, the header " +
                                         std::to_string(names.size() + 1)};
            if (rows.size() == kMaxTableCount)
                throw CsvError{line, "more than " + std::to_string(kMaxTableCount) + " rows"};
            std::vector<double> values(columns);
            for (int j = 0; j < columns; ++j)
                if (!table_detail::ParseNumber(StripBlanks(fields[j + 1], " \t"), values[j]))
                    throw CsvError{line, "the value of column " + std::to_string(j + 1) + " is not a number"};
            rowNames.push_back(fields[0]);
            rows.push_back(std::move(values));
        }
        // `line` still holds the header's line here, since the failed Next did not change it.
        if (rows.empty())
            throw CsvError{line, "the table has no rows"};

        NumericTable loaded(columns, static_cast<int>(rows.size()));
        for (int j = 1; j <= columns; ++j)
            loaded.SetColumnName(j, names[j - 1]);
        for (int i = 1; i <= loaded.NrOfRows(); ++i) {
            loaded.SetRowName(i, rowNames[i - 1]);
            for (int j = 1; j <= columns; ++j)
                loaded.SetValue(j, i, rows[i - 1][j - 1]);
        }
        // Assigned only once everything has parsed, so a CsvError leaves the caller's table
        // untouched.
        table = std::move(loaded);
    } catch (const CsvError& error) {
        return error;
    }
    return std::nullopt;
}

// The reported line is one more than the number of line ends in `firstBytes`; a CR as the last
// byte counts as one.
CsvError CsvTooLarge(std::string_view firstBytes)
{
    long long line = 1;
    for (std::size_t k = 0; k < firstBytes.size(); ++k)
        line += firstBytes[k] == '\n' ||
                (firstBytes[k] == '\r' && (k + 1 == firstBytes.size() || firstBytes[k + 1] != '\n'));
    return CsvError{line > INT_MAX ? INT_MAX : static_cast<int>(line),
                    "the file is over " + std::to_string(kMaxCsvBytes >> 20) + " MiB"};
}

} // namespace ls
