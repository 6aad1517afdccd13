/*
 * Builds and checks the assignment of treatments to plots, kept as one row-major list. FromRows
 * tests emptiness, then row lengths, then rows, then columns, and stops at the first problem; a
 * grid that passes them all becomes a layout. CellsBreakingTheSquare examines the same kind of
 * grid but collects the offending cells instead of stopping, and it tolerates short rows.
 */
#include "core/square/layout.h"

#include "core/square/sample.h"
#include "core/text/catalogue.h"

namespace ls {

namespace {

// The first line (row or column, by `at`) where a treatment is out of range
// or repeated; 0 when every line holds each treatment once.
template <typename At>
int FirstBrokenLine(int n, At at)
{
    for (int line = 1; line <= n; ++line) {
        // One slot more than n lets a treatment index the list directly; slot 0 stays unused.
        std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
        for (int k = 1; k <= n; ++k) {
            const int t = at(line, k);
            // The range test must come first, since it keeps seen[t] within the list. A line of n
            // cells that passes has n different treatments in 1 .. n, so none can be missing.
            if (t < 1 || t > n || seen[t])
                return line;
            seen[t] = true;
        }
    }
    return 0;
}

} // namespace

TreatmentLayout TreatmentLayout::Cyclic(int n)
{
    std::vector<int> cells(static_cast<std::size_t>(n) * n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            cells[static_cast<std::size_t>(i - 1) * n + (j - 1)] = TreatmentOf(i, j, n);
    return TreatmentLayout(n, std::move(cells));
}

TreatmentLayout::Checked TreatmentLayout::FromRows(const std::vector<std::vector<int>>& rows, Language language)
{
    const int n = static_cast<int>(rows.size());
    Checked checked;
    if (n < 1) {
        checked.problem.message = Say(language, "El diseño está vacío.");
        return checked;
    }
    const std::string size = std::to_string(n);
    // The lengths are settled before the Latin checks, which index rows[i - 1][j - 1] without a
    // bounds test.
    for (int i = 1; i <= n; ++i)
        if (static_cast<int>(rows[i - 1].size()) != n) {
            checked.problem = LayoutProblem{
                Say(language, "La fila {} del diseño no tiene {} tratamientos.", {std::to_string(i), size}), i, 0};
            return checked;
        }
    if (const int row = FirstBrokenLine(n, [&](int i, int j) { return rows[i - 1][j - 1]; })) {
        checked.problem = LayoutProblem{
            Say(language, "La fila {} del diseño no es latina (cada tratamiento de 1 a {} una sola vez).",
                {std::to_string(row), size}),
            row, 0};
        return checked;
    }
    // Here the line is the column, so the lambda takes its arguments the other way round. The grid
    // {1, 2}, {1, 2} passes the row check and is reported for column 1.
    if (const int column = FirstBrokenLine(n, [&](int j, int i) { return rows[i - 1][j - 1]; })) {
        checked.problem = LayoutProblem{
            Say(language, "La columna {} del diseño no es latina (cada tratamiento de 1 a {} una sola vez).",
                {std::to_string(column), size}),
            0, column};
        return checked;
    }
    std::vector<int> cells;
    cells.reserve(static_cast<std::size_t>(n) * n);
    for (const auto& row : rows)
        cells.insert(cells.end(), row.begin(), row.end());
    // The private constructor checks nothing; the tests above are what make these cells a Latin
    // square.
    checked.layout = TreatmentLayout(n, std::move(cells));
    return checked;
}

bool TreatmentLayout::IsCyclic() const
{
    // A layout of size 0 has no cell to differ and counts as cyclic.
    for (int i = 1; i <= n_; ++i)
        for (int j = 1; j <= n_; ++j)
            if (At(i, j) != TreatmentOf(i, j, n_))
                return false;
    return true;
}

std::vector<std::vector<int>> TreatmentLayout::Rows() const
{
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(n_));
    for (int i = 1; i <= n_; ++i)
        rows[i - 1].assign(cells_.begin() + static_cast<std::ptrdiff_t>(Index(i, 1)),
                           cells_.begin() + static_cast<std::ptrdiff_t>(Index(i, 1)) + n_);
    return rows;
}

std::vector<std::pair<int, int>> CellsBreakingTheSquare(const std::vector<std::vector<int>>& rows)
{
    const int n = static_cast<int>(rows.size());
    auto at = [&](int i, int j) {
        // A cell missing from a short row reads as 0, which is outside 1 .. n, so it is reported
        // as a breaking cell.
        return j <= static_cast<int>(rows[i - 1].size()) ? rows[i - 1][j - 1] : 0;
    };
    auto repeats = [&](int i, int j) {
        // The cell itself is skipped in both directions, and each copy of a repeated treatment is
        // reported: {1, 2}, {1, 2} gives all four cells.
        for (int k = 1; k <= n; ++k)
            if ((k != j && at(i, k) == at(i, j)) || (k != i && at(k, j) == at(i, j)))
                return true;
        return false;
    };
    std::vector<std::pair<int, int>> cells;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (at(i, j) < 1 || at(i, j) > n || repeats(i, j))
                cells.emplace_back(i, j);
    return cells;
}

std::vector<std::string> NumberLabels(int n)
{
    std::vector<std::string> labels;
    for (int t = 1; t <= n; ++t)
        labels.push_back(std::to_string(t));
    return labels;
}

} // namespace ls
