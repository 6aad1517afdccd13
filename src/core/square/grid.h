#pragma once

// A square as the grids show it and a table file holds it: the observations
// in a NumericTable, a lost plot a value that is not a number (NaN), the
// rows and columns named.

#include "core/square/field.h"
#include "core/square/layout.h"
#include "core/square/numeric_table.h"
#include "core/square/sample.h"

#include <string>
#include <vector>

namespace ls {

// The names of the rows 1 .. n and the columns 1 .. n of a square (the
// long CSV's `nombre_fila` and `nombre_columna`, a table's row and column
// names); each list empty when not given, an empty name where one row or
// column has none.
struct PlotNames {
    std::vector<std::string> rows;
    std::vector<std::string> columns;
    bool operator==(const PlotNames&) const = default;
};

// The observations as a table of n columns and rows named "<prefix> k", as
// the editor names a new square's.
NumericTable SampleAsTable(const LatinSquareSample& sample, const std::string& rowPrefix,
                           const std::string& columnPrefix);
// The table's rows and columns given the names there are (an empty name
// leaves the table's own); and a table's names as plot names, the rows'
// (columns') left out when each is "<prefix> k", the name SampleAsTable
// gives, so that a file without names gains none.
void NameRowsAndColumns(NumericTable& table, const PlotNames& names);
PlotNames NamesOf(const NumericTable& table, const std::string& rowPrefix, const std::string& columnPrefix);

// One square of a field as a table, its lost plots not a number (NaN), so a
// grid can show them as lost; and back, a value that is not a number being
// a lost plot.
NumericTable FieldSquareAsTable(const FieldSquare& square, const std::string& rowPrefix,
                                const std::string& columnPrefix);
FieldSquare FieldSquareFromTable(const NumericTable& table, const TreatmentLayout& layout);
// Whether any value of the table is not a number: a lost plot, which an
// .asc table cannot hold.
bool HasLostPlots(const NumericTable& table);

} // namespace ls
