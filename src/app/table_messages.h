#pragma once

#include "app/dialogs.h"
#include "core/files/table.h"

#include <QString>

class QWidget;

namespace ls::app {

// The open and save dialogs of table files: ASCII, "*.asc".
FileDialogOptions TableFileOptions(const QString& title);

// The message box of a refused table file, shared by both readers.
void ShowRefusedFile(QWidget* parent);

// The message box of a table with more or fewer rows than columns, which
// the analysis refuses.
void ShowNotSquare(QWidget* parent, int rows, int columns);

// The text of the warning after a load that stopped in the body of the file.
QString PartialReadText(const LoadResult& result);
// Shows that warning when `result` tells of a partial read; does nothing otherwise.
void WarnIfPartial(QWidget* parent, const LoadResult& result);

} // namespace ls::app
