#pragma once

#include "core/files/csv.h"
#include "core/files/input_file.h"
#include "core/square/field.h"
#include "core/square/grid.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/text/language.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

// A square in the long form R and the spreadsheets use: one record per plot
// with its row, its column, its treatment and its response; optionally the
// square of a replicated experiment each plot belongs to.
struct LongTable {
    // The first square (the only one of most files).
    LatinSquareSample sample; // n and y(i, j); all 0 when only the layout was read
    TreatmentLayout layout;
    // labels[t - 1] names treatment t: the file's own text for treatments
    // given as labels, "1" .. "n" for treatments given as numbers.
    std::vector<std::string> labels;
    std::vector<bool> lost; // the first square's lost plots, row by row; empty when none
    // The squares after the first, in the order they first appear.
    std::vector<FieldSquare> others;
    // With a `cuadrado` column, the file's text for each square; else empty.
    std::vector<std::string> squareNames;
    // With `nombre_fila` or `nombre_columna` columns, the names they give.
    PlotNames names;
};

// Every square of the table, the first included.
std::vector<FieldSquare> AllSquares(const LongTable& table);
// Whether the table is one square with every plot observed, the only kind a
// table file (.asc) can hold.
bool IsOneCompleteSquare(const LongTable& table);

// What a long CSV must carry: observations and layout; only the layout (a
// field plan whose responses are still to be collected, or a layout for a
// table file); or either of the two, as the editor opens them: responses
// given, or none at all (a plan, read with every plot lost). Where some responses are given,
// an empty one or NA (in any case) is a lost plot, never a 0.
enum class LongCsvContent { DataAndLayout, LayoutOnly, DataOrPlan };

// The largest square a long CSV holds, and so its most plots.
constexpr int kLargestLongSquare = 100;
constexpr int kMaxLongCsvPlots = kLargestLongSquare * kLargestLongSquare;

// Reads a long CSV (UTF-8, or Windows-1252 when the bytes are not valid
// UTF-8; CR LF or LF). The header names the columns `fila`, `columna`,
// `tratamiento`, `respuesta` or `row`, `column`, `treatment`, `response`,
// in any case and any order; other columns are ignored, and `respuesta`
// may be absent unless the content is DataAndLayout. An optional column
// `cuadrado` (`square`) names the square of each plot, as a number or a
// label. Each square has n * n records for the same n (the order is read
// from their count): each plot (row, column in 1 .. n) once, the treatments
// forming a Latin square. Treatments are all whole numbers 1 .. n; or else
// other numbers (doses 10, 20, 30), labels numbered 1, 2, ... in numeric
// order; or else labels numbered in the order they first appear. A response is a
// number with a full stop; with LayoutOnly the responses are not read at all.
// Optional columns `nombre_fila` (`row_name`) and `nombre_columna`
// (`column_name`) name the rows and the columns: every plot of a row that
// gives a name gives the same one, and so for the columns.
// At least one plot of every treatment, and more than the error degrees of
// freedom of the most generous fit, must be observed. On an error, which
// names the file line, the table is left as it was. The error is said in
// `language`, as every reader of the program says its refusals.
std::optional<CsvError> ReadLongCsv(std::string_view bytes, LongCsvContent content, LongTable& table,
                                    Language language = Language::Spanish);

// A long CSV file read whole and parsed, as the programs open one: `read`
// tells whether the file was a regular file of at most kMaxCsvBytes (only
// then is it parsed), `error` why the parser refused it; the table is set
// only when both went well.
struct LongCsvFile {
    WholeFile read = WholeFile::Read;
    std::optional<CsvError> error;
    std::optional<LongTable> table;
};
// Throws IoError when the file cannot be opened or read.
LongCsvFile ReadLongCsvFile(const std::string& path, LongCsvContent content, Language language = Language::Spanish);

// Whether the first record of the bytes names the row, column and treatment
// columns of the long form (a table CSV names its columns otherwise).
bool HasLongCsvHeader(std::string_view bytes);

// The records of the long form, header first, row by row and column by
// column within the row; without a sample the responses are left empty.
// Each value is the shortest text that reads back as the same double. The
// header names the columns in `language` (fila or row, ...), as every
// writer below does: the reader takes either.
std::vector<std::string> LongCsvLines(const TreatmentLayout& layout, const std::vector<std::string>& labels,
                                      const LatinSquareSample* sample, Language language = Language::Spanish);
// The same lines as file text, UTF-8 with CR LF.
std::string LongCsvText(const TreatmentLayout& layout, const std::vector<std::string>& labels,
                        const LatinSquareSample* sample, Language language = Language::Spanish);
// The records of several squares (a `cuadrado` column first, named by
// squareNames, when there is more than one square or names are given), a
// lost plot's response written NA; without responses all are left empty.
// Row and column names, when given, follow in `nombre_fila` and
// `nombre_columna`. Squares whose every plot is lost are a plan: their
// responses are written empty, not "NA".
std::vector<std::string> LongCsvLines(const std::vector<FieldSquare>& squares,
                                      const std::vector<std::string>& squareNames,
                                      const std::vector<std::string>& labels, bool responses,
                                      const PlotNames& names = {}, Language language = Language::Spanish);
std::string LongCsvText(const std::vector<FieldSquare>& squares, const std::vector<std::string>& squareNames,
                        const std::vector<std::string>& labels, bool responses, const PlotNames& names = {},
                        Language language = Language::Spanish);
// The table's own records, with its responses.
std::string LongCsvText(const LongTable& table, Language language = Language::Spanish);

} // namespace ls
