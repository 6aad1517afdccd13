/*
 * Resizes a table while keeping the values that still fit.
 */
#include "core/square/matrix.h"

#include <algorithm>

namespace ls {

void Matrix::Resize(int columns, int rows)
{
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    std::vector<double> cells(static_cast<std::size_t>(columns) * rows, 0.0);
    const int keepColumns = std::min(columns, columns_);
    const int keepRows = std::min(rows, rows_);
    // A new row count moves every later column's offset, so cells are copied singly, while At
    // still uses the old dimensions.
    for (int c = 1; c <= keepColumns; ++c)
        for (int r = 1; r <= keepRows; ++r)
            cells[static_cast<std::size_t>(c - 1) * rows + (r - 1)] = At(c, r);
    cells_ = std::move(cells);
    columns_ = columns;
    rows_ = rows;
}

} // namespace ls
