/*
 * Converts between a worksheet and the long CSV form, in both directions. SheetAsLongTable builds
 * CSV text from the cells and hands it to ReadLongCsv: a first row that HasLongCsvHeader accepts
 * sends the sheet to LongFormCsv, otherwise TableFormCsv takes it as a square of bare numbers.
 * Refused data comes back as a WorkbookError, and an empty optional means success.
 * LongWorkbookBytes goes the other way: it splits CSV lines into cells, lets libxlsxwriter write a
 * temporary file and returns that file's bytes, throwing on failure.
 */
#include "workbook/workbook.h"

#include "core/text/catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

#include <xlsxwriter.h>

namespace ls::workbook {

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // A blank text has no such position, and substr would throw on npos.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The shortest text that reads back as the same double (so a number stored
// as a number reads exactly as the CSV of the same data).
std::string Shortest(double x)
{
    // Without a precision to_chars gives the shortest form that round-trips, 0.1 for instance,
    // with a point whatever the locale.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// A number written as text with a decimal point or a decimal comma.
bool TextNumber(const std::string& text, double& value)
{
    std::string t = Trimmed(text);
    // "3,5" becomes 3.5, while "1,234.5" turns into "1.234.5" and fails below, because from_chars
    // stops at the second point.
    std::replace(t.begin(), t.end(), ',', '.');
    // The character filter keeps out words such as "inf" and "nan", which from_chars would accept.
    if (t.empty() || t.find_first_not_of("+-0123456789.eE") != std::string::npos)
        return false;
    // from_chars takes no leading plus sign, so it is stepped over.
    const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
    const auto [at, ec] = std::from_chars(begin, t.data() + t.size(), value);
    // The end must be reached, or "12-3" would pass as 12. A number too large for a double, such
    // as 1e999, fails through ec.
    return ec == std::errc() && at == t.data() + t.size() && std::isfinite(value);
}

// Missing means an empty cell, blank text, or NA in upper or lower case. A numeric cell is not
// missing whatever its value, so 0 stays an observation.
bool IsMissing(const Cell& cell)
{
    return cell.kind == Cell::Kind::Empty || (cell.kind == Cell::Kind::Text && Lower(Trimmed(cell.text)) == "na") ||
           (cell.kind == Cell::Kind::Text && Trimmed(cell.text).empty());
}

// Quotes a field that holds a comma, a quote or a line break and doubles the quotes inside it: a"b
// becomes "a""b".
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string CellText(const Cell& cell)
{
    switch (cell.kind) {
    case Cell::Kind::Number:
        return Shortest(cell.number);
    case Cell::Kind::Text:
        return cell.text;
    case Cell::Kind::Empty:
        break;
    }
    return {};
}

// Rows may differ in length, so a position outside the stored cells reads as an empty cell. That
// cell is static to keep the returned reference valid after the call.
const Cell& At(const Sheet& sheet, std::size_t row, std::size_t column)
{
    static const Cell empty;
    if (row >= sheet.rows.size() || column >= sheet.rows[row].size())
        return empty;
    return sheet.rows[row][column];
}

// Returns the last row holding a cell that is not Empty, counted from 1, or 0 when there is none.
// Text counts even when blank or NA, so a square whose last row is marked NA throughout keeps its
// full number of rows.
std::size_t UsedRows(const Sheet& sheet)
{
    std::size_t used = 0;
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (const Cell& cell : sheet.rows[r])
            if (!IsMissing(cell) || cell.kind == Cell::Kind::Text)
                used = r + 1;
    return used;
}

// A name or a cell's text as a message quotes it: «» in Spanish, "" in English.
std::string Quoted(const std::string& text, Language language)
{
    return language == Language::English ? '"' + text + '"' : "«" + text + "»";
}

std::string SheetPrefix(const Sheet& sheet, Language language)
{
    return Say(language, "Hoja {}", {Quoted(sheet.name, language)});
}

// Row and column come in counted from 0 and are shown as a spreadsheet does: row 2, column 2 is
// C3.
WorkbookError CellError(const Sheet& sheet, std::size_t row, std::size_t column, const std::string& what,
                        Language language)
{
    return {Say(language, "Hoja {}, celda {}",
                {Quoted(sheet.name, language),
                 CellReference(static_cast<int>(row) + 1, static_cast<int>(column) + 1)}) +
            ": " + what};
}

bool IsResponseName(const std::string& name)
{
    const std::string n = Lower(Trimmed(name));
    return n == "respuesta" || n == "response";
}

// The long form: the header as it stands, then each record; a response a
// number, stored as one or as text with a point or a comma, or missing.
std::optional<WorkbookError> LongFormCsv(const Sheet& sheet, std::size_t rows, std::string& csv, Language language)
{
    // The first row sets how many columns are copied; At supplies empty cells where a later row is
    // shorter.
    const std::size_t columns = sheet.rows.empty() ? 0 : sheet.rows[0].size();
    std::optional<std::size_t> response;
    for (std::size_t c = 0; c < columns; ++c)
        if (At(sheet, 0, c).kind == Cell::Kind::Text && IsResponseName(At(sheet, 0, c).text))
            response = c;
    // Blank rows between the records get a line too, which keeps CSV record k equal to sheet row k
    // for the messages of SheetAsLongTable.
    for (std::size_t r = 0; r < rows; ++r) {
        std::string line;
        for (std::size_t c = 0; c < columns; ++c) {
            const Cell& cell = At(sheet, r, c);
            std::string field = CellText(cell);
            // A missing response becomes an empty field and text such as "3,5" becomes 3.5; other
            // text stops the conversion. A numeric cell already has its CSV form from CellText.
            if (r > 0 && response && c == *response) {
                double value = 0.0;
                if (IsMissing(cell))
                    field.clear();
                else if (cell.kind == Cell::Kind::Text && TextNumber(cell.text, value))
                    field = Shortest(value);
                else if (cell.kind != Cell::Kind::Number)
                    return CellError(sheet, r, c,
                                     Say(language, "{} no es un número (una parcela perdida se deja vacía o con NA)",
                                         {Quoted(cell.text, language)}),
                                     language);
            } else if (r > 0 && cell.kind == Cell::Kind::Text) {
                // Such text is trimmed but not rewritten, so " 3 " becomes 3 and 01 stays 01. Text
                // with a comma stays as the cell holds it.
                double value = 0.0;
                // Rows, columns and squares given as numbers stored as text.
                if (TextNumber(cell.text, value) && Trimmed(cell.text).find(',') == std::string::npos)
                    field = Trimmed(cell.text);
            }
            line += (c ? "," : "") + CsvField(field);
        }
        csv += line + "\n";
    }
    return std::nullopt;
}

// The square as a table of numbers from A1, n rows of n cells: the cyclic
// layout, as an .asc table holds it.
std::optional<WorkbookError> TableFormCsv(const Sheet& sheet, std::size_t rows, std::string& csv, Language language)
{
    // The side of the square is the last filled column of the first row, counted from 1; gaps
    // before it count.
    std::size_t n = 0;
    for (std::size_t c = 0; c < (sheet.rows.empty() ? 0 : sheet.rows[0].size()); ++c)
        if (At(sheet, 0, c).kind != Cell::Kind::Empty)
            n = c + 1;
    const auto refuse = [&](std::size_t r, std::size_t c, const Cell& cell) {
        return CellError(sheet, r, c,
                         Say(language, "{} no es un número; la hoja empieza por la fila de encabezados "
                                       "(fila, columna, tratamiento, respuesta) o por el cuadrado como tabla de números",
                             {Quoted(CellText(cell), language)}),
                         language);
    };
    // A cell that is no number first: a title row is the commonest reason.
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            // Without this pass a title in A1 above the numbers would give n = 1 and be reported
            // as a wrong count of rows. Blank and NA text go through as lost plots.
            const Cell& cell = sheet.rows[r][c];
            double x = 0.0;
            if (cell.kind == Cell::Kind::Text && !IsMissing(cell) && !TextNumber(cell.text, x))
                return refuse(r, c, cell);
        }
    if (n == 0)
        return WorkbookError{SheetPrefix(sheet, language) + ": " + Say(language, "está vacía")};
    if (rows != n)
        return WorkbookError{SheetPrefix(sheet, language) + ": " +
                             Say(language, "la tabla tiene {} filas y {} columnas; un cuadrado latino tiene tantas filas "
                                           "como columnas", {std::to_string(rows), std::to_string(n)})};
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (std::size_t c = n; c < sheet.rows[r].size(); ++c)
            if (sheet.rows[r][c].kind != Cell::Kind::Empty)
                return CellError(sheet, r, c,
                                 Say(language, "la tabla es de {} columnas, las de la primera fila; esta celda queda fuera",
                                     {std::to_string(n)}),
                                 language);
    // The sheet holds responses alone, so a cell's treatment follows from its position in the
    // cyclic layout.
    const TreatmentLayout layout = TreatmentLayout::Cyclic(static_cast<int>(n));
    csv = "fila,columna,tratamiento,respuesta\n";
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < n; ++c) {
            // An empty, blank or NA cell leaves the value empty. Rows and columns are written from
            // 1: a 4.5 in B1 gives 1,2, then its treatment, then 4.5.
            const Cell& cell = At(sheet, r, c);
            std::string value;
            double x = 0.0;
            if (cell.kind == Cell::Kind::Number)
                value = Shortest(cell.number);
            else if (cell.kind == Cell::Kind::Text && TextNumber(cell.text, x))
                value = Shortest(x);
            csv += std::to_string(r + 1) + "," + std::to_string(c + 1) + "," +
                   std::to_string(layout.At(static_cast<int>(r) + 1, static_cast<int>(c) + 1)) + "," + value + "\n";
        }
    return std::nullopt;
}

} // namespace

std::optional<WorkbookError> SheetAsLongTable(const Sheet& sheet, LongCsvContent content, LongTable& table,
                                              Language language)
{
    const std::size_t rows = UsedRows(sheet);
    // Past this test rows[0] exists, which the header loop below depends on.
    if (rows == 0)
        return WorkbookError{SheetPrefix(sheet, language) + ": " + Say(language, "está vacía")};
    std::string header;
    for (std::size_t c = 0; c < sheet.rows[0].size(); ++c)
        header += (c ? "," : "") + CsvField(CellText(sheet.rows[0][c]));
    std::string csv;
    const bool longForm = HasLongCsvHeader(header + "\n");
    if (auto e = longForm ? LongFormCsv(sheet, rows, csv, language) : TableFormCsv(sheet, rows, csv, language))
        return e;
    // Reading goes into a local table, so the caller's keeps its old content when the data is
    // refused. In the table form a CSV line stands for one cell, not for a sheet row, so that
    // message names the sheet alone.
    LongTable read;
    if (const auto error = ReadLongCsv(csv, content, read, language)) {
        // The long form keeps one line per sheet row, so the line is the row.
        return WorkbookError{(longForm ? Say(language, "Hoja {}, fila {}",
                                             {Quoted(sheet.name, language), std::to_string(error->line)})
                                       : SheetPrefix(sheet, language)) +
                             ": " + error->message};
    }
    table = std::move(read);
    return std::nullopt;
}

std::string LongWorkbookBytes(const std::vector<std::string>& csvLines, Language language)
{
    // libxlsxwriter writes only to a file: one in a folder of our own, read
    // back and removed, so the target itself is written by the caller's one
    // safe writer.
    std::string folder = (std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR"))
                                                                          : std::string("/tmp")) +
                         "/latinsquare-xlsx-XXXXXX";
    // mkdtemp replaces the six X's in place, hence the writable data(), and the file's path can be
    // built only after it.
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("no se puede crear una carpeta temporal para el libro");
    const std::string path = folder + "/libro.xlsx";
    // Runs on return and on a throw alike. The file goes first, because rmdir removes only an
    // empty folder; the returned string is complete by then.
    struct Cleanup {
        std::string folder, path;
        ~Cleanup()
        {
            std::remove(path.c_str());
            rmdir(folder.c_str());
        }
    } cleanup{folder, path};
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book)
        throw std::runtime_error("no se puede crear el libro");
    const std::string sheetName = Say(language, "Ensayo");
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.c_str());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (std::size_t r = 0; r < csvLines.size(); ++r) {
        // The lines are the long CSV's own: fields split at commas outside quotes.
        std::vector<std::string> fields{""};
        bool quoted = false;
        const std::string& line = csvLines[r];
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // Inside quotes a doubled quote stands for one and a comma is plain text, so 1,"a,b",3
            // gives three fields. The extra ++i skips the second quote of a pair.
            if (quoted) {
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                    fields.back() += '"', ++i;
                else if (c == '"')
                    quoted = false;
                else
                    fields.back() += c;
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                fields.emplace_back();
            } else if (c != '\r') {
                fields.back() += c;
            }
        }
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const auto row = static_cast<lxw_row_t>(r);
            const auto column = static_cast<lxw_col_t>(c);
            double value = 0.0;
            const std::string& field = fields[c];
            const char* begin = field.data();
            const auto [at, ec] = std::from_chars(begin, begin + field.size(), value);
            // An empty field writes no cell, so a lost plot is an empty cell in the sheet.
            if (field.empty())
                continue;
            // The whole field must parse: 12 becomes a number, 12a stays text, and so do nan and
            // inf through the finite test. The first row is written as bold text even where a
            // heading is a number.
            if (r > 0 && ec == std::errc() && at == begin + field.size() && std::isfinite(value))
                worksheet_write_number(sheet, row, column, value, nullptr);
            else
                worksheet_write_string(sheet, row, column, field.c_str(), r == 0 ? bold : nullptr);
        }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_column(sheet, 0, 8, 14, nullptr);
    // workbook_close is the call that writes the file and frees the book, so the bytes can be read
    // back only after it.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("no se puede escribir el libro");
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace ls::workbook
