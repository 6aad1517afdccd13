#pragma once

#include "core/files/long_csv.h"

#include <QString>

#include <optional>

class QWidget;

namespace ls::app {

// Reads a long CSV for a window; a refused file shows its line and reason
// in a message box (caption "Abrir Archivo") and gives nothing. Throws
// IoError when the file cannot be opened or read.
// fieldData: whether the window takes lost plots and several squares.
std::optional<LongTable> ReadLongCsvFile(QWidget* parent, const QString& path, LongCsvContent content,
                                         bool fieldData = false);

} // namespace ls::app
