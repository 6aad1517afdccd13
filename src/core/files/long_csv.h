#pragma once

#include "core/files/csv.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/files/table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

// A square in the long form R and the spreadsheets use: one record per plot
// with its row, its column, its treatment and its response.
struct LongTable {
    LatinSquareSample sample; // n and y(i, j); all 0 when only the layout was read
    TreatmentLayout layout;
    // labels[t - 1] names treatment t: the file's own text for treatments
    // given as labels, "1" .. "n" for treatments given as numbers.
    std::vector<std::string> labels;
};

// What a long CSV must carry: observations and layout; only the layout (a
// field plan whose responses are still to be collected, or a layout for a
// table file); or either of the two, as the editor opens them: every
// response given, or none (then they read as 0).
enum class LongCsvContent { DataAndLayout, LayoutOnly, DataOrPlan };

// The largest square a long CSV holds, and so its most plots.
constexpr int kLargestLongSquare = 100;
constexpr int kMaxLongCsvPlots = kLargestLongSquare * kLargestLongSquare;

// Reads a long CSV (UTF-8, or Windows-1252 when the bytes are not valid
// UTF-8; CR LF or LF). The header names the columns `fila`, `columna`,
// `tratamiento`, `respuesta` or `row`, `column`, `treatment`, `response`,
// in any case and any order; other columns are ignored, and `respuesta`
// may be absent unless the content is DataAndLayout. There are n * n records for
// some n (the order is read from their count): each plot (row, column in
// 1 .. n) once. Treatments are all whole numbers 1 .. n, or else labels,
// numbered 1, 2, ... in the order they first appear. A response is a number
// with a full stop; with LayoutOnly the responses are not read at all. On an
// error, which names the file line, the table is left as it was.
std::optional<CsvError> ReadLongCsv(std::string_view bytes, LongCsvContent content, LongTable& table);

// Whether the first record of the bytes names the row, column and treatment
// columns of the long form (a table CSV names its columns otherwise).
bool HasLongCsvHeader(std::string_view bytes);

// The observations as a table of n columns and rows named "<prefix> k", as
// the editor names a new square's.
NumericTable SampleAsTable(const LatinSquareSample& sample, const std::string& rowPrefix,
                           const std::string& columnPrefix);

// "1" .. "n", the labels of treatments given as numbers.
std::vector<std::string> NumberLabels(int n);

// The records of the long form, header first, row by row and column by
// column within the row; without a sample the responses are left empty.
// Each value is the shortest text that reads back as the same double.
std::vector<std::string> LongCsvLines(const TreatmentLayout& layout, const std::vector<std::string>& labels,
                                      const LatinSquareSample* sample);
// The same lines as file text, UTF-8 with CR LF.
std::string LongCsvText(const TreatmentLayout& layout, const std::vector<std::string>& labels,
                        const LatinSquareSample* sample);

} // namespace ls
