#include "core/text/codepage.h"
#include "core/text/rounding.h"
#include "core/files/table.h"
#include "core/files/table_tokens.h"
#include "core/text/text.h"
#include "core/files/text_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ls {

namespace {

bool IsWhite(char c) { return table_detail::IsWhite(static_cast<unsigned char>(c)); }

// The form of a name (Windows-1252 bytes, not beginning with white space)
// that the name reader takes back as exactly that name. Quotes are doubled,
// and a stretch of the name that holds white space goes between quotes: for
// a name without quotes that is the whole name (Fila 1 is written "Fila 1").
// Quoting the whole of a name that holds quotes as well would lose some of
// them on reading, or end the token early and move every later cell.
std::string NameForm(const std::string& name)
{
    enum class State { Before, InToken, InsideQuotes };
    State state = State::Before;
    std::string out;
    for (std::size_t k = 0; k < name.size(); ++k) {
        const char c = name[k];
        if (c == '"') {
            if (state == State::InsideQuotes)
                out += '"';
            out += "\"\"";
            state = State::InToken;
        } else if (IsWhite(c)) {
            // White space just after a quote: a quote in the middle of a
            // token opens a quoted stretch whatever follows it.
            if (state != State::InsideQuotes)
                out += '"';
            out += c;
            state = State::InsideQuotes;
        } else {
            if (state != State::InsideQuotes) {
                std::size_t next = k + 1;
                while (next < name.size() && name[next] != '"' && !IsWhite(name[next]))
                    ++next;
                if (next < name.size() && name[next] != '"') {
                    out += '"';
                    state = State::InsideQuotes;
                } else {
                    state = State::InToken;
                }
            }
            out += c;
        }
    }
    if (state == State::InsideQuotes)
        out += '"';
    if (state == State::Before)
        out += '"'; // an empty name: a lone quote reads back as one
    return out;
}

std::string NameText(const std::string& name) { return NameForm(Utf8ToCp1252(name)); }

// The name a save stores back: blanks stripped from both ends, and any other
// white space at the start as well, since the reader skips white space
// before a token and no form of the name could bring it back.
std::string SavedName(const std::string& name)
{
    std::string stripped = StripBlanks(name);
    std::size_t first = 0;
    while (first < stripped.size() && IsWhite(stripped[first]))
        ++first;
    return stripped.substr(first);
}

// The path as line 1 shows it: a line break in a file name would end the
// line early (a LF makes the file unreadable), so every control character
// becomes '?'.
std::string PrintablePath(std::string path)
{
    for (char& c : path)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return path;
}

} // namespace

std::string TableNumberText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? " NAN" : (value < 0 ? "-INF" : " INF");
    const auto [digits, exponent] = value == 0 ? DecimalDigits{std::string(8, '0'), 0} : HalfAwayDigits(value, 8);
    char text[32];
    std::snprintf(text, sizeof text, "%c%c.%sE%c%04d", value < 0 ? '-' : ' ', digits[0], digits.c_str() + 1,
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    return text;
}

std::string TableFileText(NumericTable& table, const std::string& path)
{
    const int columns = table.NrOfColumns();
    const int rows = table.NrOfRows();
    std::string text;
    auto line = [&text](const std::string& content) {
        text += content;
        text += "\r\n";
    };
    line(Utf8ToCp1252(table.Comment.empty() ? "Exported by NTabED component: " + PrintablePath(path) : table.Comment));
    line(std::to_string(columns) + "\t;nr. of columns");
    line(std::to_string(rows) + "\t;nr. of rows");
    line("TRUE TRUE TRUE\t;row attributes, column names, row names");

    std::string names;
    for (int j = 1; j <= columns; ++j) {
        table.SetColumnName(j, SavedName(table.ColumnName(j)));
        names += '\t' + NameText(table.ColumnName(j));
    }
    line(names);
    for (int i = 1; i <= rows; ++i) {
        table.SetRowName(i, SavedName(table.RowName(i)));
        std::string row = std::to_string(table.RowAttribute(i)) + '\t' + NameText(table.RowName(i));
        for (int j = 1; j <= columns; ++j)
            row += '\t' + TableNumberText(table.Value(j, i));
        line(row);
    }
    return text;
}

void SaveTable(NumericTable& table, const std::string& path)
{
    WriteFileReplacing(path, TableFileText(table, path));
}

} // namespace ls
