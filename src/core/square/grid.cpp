/*
 * Carries squares between the form the analysis uses and the table a grid shows, with a lost plot
 * travelling as NaN. FieldSquareAsTable fills a table through SampleAsTable and then blanks the
 * lost cells; FieldSquareFromTable turns the NaNs back into flags. A sample is addressed (row,
 * column) and a table (column, row), so the indices swap on each transfer. A FieldSquare has no
 * place for names, so these go separately through NamesOf and NameRowsAndColumns.
 */
#include "core/square/grid.h"

#include <cmath>
#include <limits>

namespace ls {

NumericTable SampleAsTable(const LatinSquareSample& sample, const std::string& rowPrefix,
                           const std::string& columnPrefix)
{
    const int n = sample.n;
    NumericTable table(n, n);
    for (int k = 1; k <= n; ++k) {
        table.SetRowName(k, rowPrefix + ' ' + std::to_string(k));
        table.SetColumnName(k, columnPrefix + ' ' + std::to_string(k));
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            table.SetValue(j, i, sample.y(i, j));
    return table;
}

void NameRowsAndColumns(NumericTable& table, const PlotNames& names)
{
    for (std::size_t k = 0; k < names.rows.size(); ++k)
        if (!names.rows[k].empty())
            table.SetRowName(static_cast<int>(k) + 1, names.rows[k]);
    for (std::size_t k = 0; k < names.columns.size(); ++k)
        if (!names.columns[k].empty())
            table.SetColumnName(static_cast<int>(k) + 1, names.columns[k]);
}

namespace {

// The names, or none when each is "<prefix> k".
std::vector<std::string> UnlessDefault(std::vector<std::string> names, const std::string& prefix)
{
    // One name that differs returns the whole list, defaults included: with prefix "Fila", {"Fila
    // 1", "Norte"} comes back intact, while {"Fila 1", "Fila 2"} gives an empty list.
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] != prefix + ' ' + std::to_string(k + 1))
            return names;
    return {};
}

} // namespace

PlotNames NamesOf(const NumericTable& table, const std::string& rowPrefix, const std::string& columnPrefix)
{
    PlotNames names;
    for (int i = 1; i <= table.NrOfRows(); ++i)
        names.rows.push_back(table.RowName(i));
    for (int j = 1; j <= table.NrOfColumns(); ++j)
        names.columns.push_back(table.ColumnName(j));
    return {UnlessDefault(std::move(names.rows), rowPrefix), UnlessDefault(std::move(names.columns), columnPrefix)};
}

NumericTable FieldSquareAsTable(const FieldSquare& square, const std::string& rowPrefix,
                                const std::string& columnPrefix)
{
    NumericTable table = SampleAsTable(square.sample, rowPrefix, columnPrefix);
    // The sample holds 0 for a lost plot, so without this pass the grid would show it as an
    // observed 0.
    for (int i = 1; i <= square.Size(); ++i)
        for (int j = 1; j <= square.Size(); ++j)
            if (square.Lost(i, j))
                table.SetValue(j, i, std::numeric_limits<double>::quiet_NaN());
    return table;
}

FieldSquare FieldSquareFromTable(const NumericTable& table, const TreatmentLayout& layout)
{
    // The layout sets the size. Cells of the table beyond n are not read, and cells it lacks read
    // as 0, which counts as an observation and not as a loss.
    const int n = layout.Size();
    FieldSquare square{LatinSquareSample(n), layout, std::vector<bool>(static_cast<std::size_t>(n) * n, false)};
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double value = table.Value(j, i);
            // A lost cell is left unset and keeps the 0 the sample was built with, so no NaN
            // enters the sums.
            if (std::isnan(value))
                square.lost[static_cast<std::size_t>(i - 1) * n + (j - 1)] = true;
            else
                square.sample.SetY(i, j, value);
        }
    // An empty list is the form for a square with nothing lost, and Lost() tests for it before
    // indexing.
    if (square.LostCount() == 0)
        square.lost.clear();
    return square;
}

bool HasLostPlots(const NumericTable& table)
{
    for (int i = 1; i <= table.NrOfRows(); ++i)
        for (int j = 1; j <= table.NrOfColumns(); ++j)
            if (std::isnan(table.Value(j, i)))
                return true;
    return false;
}

} // namespace ls
