#pragma once

#include "app/dialogs.h"
#include "core/square/layout.h"
#include "core/files/long_csv.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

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

// Whether the file is a long CSV or a table file by its name: ".csv" or
// ".asc", in any case.
bool IsLongCsvPath(const QString& path);
// An .xlsx or .ods workbook: read as the long form (or a square as a table);
// only the analysis window opens one.
bool IsWorkbookPath(const QString& path);
FileDialogOptions AnalysisOpenOptions(const QString& title);
bool IsTablePath(const QString& path);

// The open dialog of the windows that read both forms, every file they
// read shown first; the save dialog of a square that either form holds,
// the table file first; and the save dialog of the long CSV.
FileDialogOptions TableOrLongCsvOptions(const QString& title);
FileDialogOptions TableOrLongCsvSaveOptions();
FileDialogOptions LongCsvSaveOptions();

// Reads a long CSV for a window; a refused file shows its line and reason
// in a message box (caption "Abrir Archivo") and gives nothing. Throws
// IoError when the file cannot be opened or read.
// fieldData: whether the window takes lost plots and several squares.
std::optional<LongTable> ReadLongCsvFile(QWidget* parent, const QString& path, LongCsvContent content,
                                         bool fieldData = false);

} // namespace ls::app
