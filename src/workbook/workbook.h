#pragma once

// Spreadsheet workbooks as users keep field data: Office Open XML (.xlsx)
// and OpenDocument (.ods). A workbook is outside input: each member is
// inflated within a bound and parsed without any document type definition,
// so a hostile file is refused in bounded time and memory.

#include "core/text/language.h"
#include "core/files/long_csv.h"

#include <optional>
#include <string>
#include <vector>

namespace ls::workbook {

// One cell as the sheet stores it: a number (a formula by its cached
// value), a text, or nothing.
struct Cell {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0.0;
    std::string text;
};

struct Sheet {
    std::string name;
    std::vector<std::vector<Cell>> rows; // rows[r][c] for cell (r + 1, c + 1); rows may be ragged
};

// What bounds a workbook's reading. A member that inflates past the bytes
// or the ratio, or a sheet past the rows or columns, is refused.
struct Limits {
    long long maxMemberBytes = 256LL * 1024 * 1024;
    double maxRatio = 1000.0;
    int maxRows = 20'000;      // a long sheet of 100 squares of 10 x 10 has 10,001
    int maxColumns = 16'384;   // the most either format allows
    // Not a bound: the language a refusal is said in, which travels with the
    // bounds to every part of the reader.
    Language language = Language::Spanish;
};

// Why a workbook cannot be read, in the reader's language, naming the sheet
// and the cell where there is one.
struct WorkbookError {
    std::string message;
};

// Whether a path names a workbook (.xlsx or .ods, any case).
bool IsWorkbookPath(const std::string& path);

// The sheets' names, in order; or why the file is no workbook.
std::optional<WorkbookError> SheetNames(const std::string& path, std::vector<std::string>& names,
                                        const Limits& limits = {});

// The sheet named (the first when `sheet` is empty).
std::optional<WorkbookError> ReadSheet(const std::string& path, const std::string& sheet, Sheet& out,
                                       const Limits& limits = {});
// The same from the file's bytes, `ods` saying which format they are in.
std::optional<WorkbookError> ReadSheetFromBytes(const std::string& bytes, bool ods, const std::string& sheet,
                                                Sheet& out, const Limits& limits = {});

// "C7": the cell's reference as a spreadsheet writes it (row, column from 1).
std::string CellReference(int row, int column);

// The sheet as the long form reads it: a header row with the long CSV's
// column names, or the square as a table of numbers (the cyclic layout, as
// an .asc table). Numbers stored as numbers or as text with a point or a
// comma; an empty cell or NA is a lost plot. A cell that cannot be read is
// refused with the sheet and the cell ("Hoja «Ensayo», celda C7: …").
// In English: "Sheet "Ensayo", cell C7: …".
std::optional<WorkbookError> SheetAsLongTable(const Sheet& sheet, LongCsvContent content, LongTable& table,
                                              Language language = Language::Spanish);

// The plan or the data as the bytes of an .xlsx of one sheet of the long
// form, the header bold and frozen; without responses the respuesta column
// is left empty for the field crew. The caller writes them as every file is
// written. Throws std::runtime_error when the workbook cannot be made. The
// sheet is named in `language` ("Ensayo", "Trial").
std::string LongWorkbookBytes(const std::vector<std::string>& csvLines, Language language = Language::Spanish);

} // namespace ls::workbook
