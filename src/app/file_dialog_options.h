#pragma once

#include "app/dialogs.h"

#include <QString>

namespace ls::app {

// The open dialog of every window: the table, the long CSV and the
// workbooks (.xlsx, .ods), every file they read shown first; the save
// dialog of a square that either form holds, the table file first; and the
// save dialog of the long CSV.
FileDialogOptions OpenOptions(const QString& title);
FileDialogOptions TableOrLongCsvSaveOptions();
FileDialogOptions LongCsvSaveOptions();

} // namespace ls::app
