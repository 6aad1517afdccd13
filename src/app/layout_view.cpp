#include "app/layout_view.h"

#include "app/data_grid.h"
#include "app/interface_language.h"

#include <QCoreApplication>

#include <cmath>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct LayoutViewTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::LayoutView)
};

std::vector<std::vector<int>> TreatmentRows(const DataGrid& grid)
{
    const int n = grid.NrOfColumns();
    std::vector<std::vector<int>> rows(n, std::vector<int>(n, 0));
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double value = grid.Value(j, i);
            // A fraction such as 2.5 differs from its floor and stays 0, as does NaN, which equals
            // nothing. The bound keeps the cast within int and shuts out infinity, which does
            // equal its floor.
            if (value == std::floor(value) && std::abs(value) <= 1e6)
                rows[i - 1][j - 1] = static_cast<int>(value);
        }
    return rows;
}

void ShowLayout(DataGrid& grid, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    grid.BeginUpdate();
    // The grid takes its new size before the loop below writes cells 1..n.
    grid.SetSize(n, n);
    grid.Model()->Modify([&layout, n](NumericTable& table) {
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                table.SetValue(j, i, layout.At(i, j));
    });
    for (int j = 1; j <= n; ++j)
        grid.SetDecimals(j, 0);
    grid.EndUpdate();
}

LayoutProblem MarkBrokenCells(DataGrid& grid)
{
    const std::vector<std::vector<int>> rows = TreatmentRows(grid);
    std::vector<std::pair<int, int>> cells;
    for (const auto& [row, column] : CellsBreakingTheSquare(rows))
        cells.emplace_back(column, row);
    grid.Model()->SetMarkedCells(cells);
    return TreatmentLayout::FromRows(rows, InterfaceLanguage()).problem;
}

DataGrid* CreateLayoutGrid()
{
    auto* grid = new DataGrid;
    grid->setObjectName(QStringLiteral("layoutGrid"));
    grid->setAccessibleName(LayoutViewTexts::tr("Diseño de tratamientos"));
    grid->SetEditable(false);
    // Only as wide as its headings, so that beside the data in a small
    // window it leaves the data grid the room it needs.
    grid->SetColumnWidths(32, 32);
    grid->SetRowHeight(24);
    grid->FitToHeadings();
    return grid;
}

} // namespace ls::app
