#pragma once

#include "core/files/long_csv.h"

#include <QString>

#include <optional>

class QWidget;

namespace ls::app {

// Reads a long CSV, or a workbook's sheet in the long form, for a window; a
// refused file shows its line (its sheet and cell) and reason in a message
// box (caption "Abrir Archivo") and gives nothing. A workbook of several
// sheets asks which one first; a cancelled choice gives nothing, without a
// message. `sheet`, when given, is set to the sheet chosen then (empty when
// there was no choice). Throws IoError when the file cannot be opened or read.
// fieldData: whether the window takes lost plots and several squares.
std::optional<LongTable> ReadLongCsvFile(QWidget* parent, const QString& path, LongCsvContent content,
                                         bool fieldData = false, QString* sheet = nullptr);

// " (hoja «Ensayo»)": what a window's caption adds for the sheet chosen;
// nothing for none.
QString SheetCaption(const QString& sheet);

} // namespace ls::app
