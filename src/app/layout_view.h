#pragma once

#include "core/square/layout.h"

#include <vector>

namespace ls::app {

class DataGrid;

// The treatments of a grid's n x n cells (n its column count), row by row;
// a cell that holds no whole number reads 0, which no layout accepts.
std::vector<std::vector<int>> TreatmentRows(const DataGrid& grid);

// Fills the layout into the grid, which becomes n x n, in one batch.
void ShowLayout(DataGrid& grid, const TreatmentLayout& layout);

// Marks the cells that keep the grid from being a Latin square; returns
// the problem, or an empty message when the grid is one.
LayoutProblem MarkBrokenCells(DataGrid& grid);

// A read-only grid of treatment numbers, as the windows show a layout.
DataGrid* CreateLayoutGrid();

} // namespace ls::app
