#pragma once

#include "app/dialogs.h"

#include <QString>

namespace ls::app {

// The open dialog of the windows that read both forms, every file they
// read shown first; the save dialog of a square that either form holds,
// the table file first; and the save dialog of the long CSV.
FileDialogOptions TableOrLongCsvOptions(const QString& title);
FileDialogOptions TableOrLongCsvSaveOptions();
FileDialogOptions LongCsvSaveOptions();
// The analysis window's open dialog: the table, the long CSV and the
// workbooks (.xlsx, .ods), which only the analysis window opens.
FileDialogOptions AnalysisOpenOptions(const QString& title);

} // namespace ls::app
