#pragma once

#include "core/pipeline/analysis_pipeline.h"

#include <QString>

#include <string>
#include <vector>

class QPlainTextEdit;
class QWidget;

namespace ls::app {

// The report of the last analysis (`shown`; none before any or after a
// refusal) as one self-contained HTML page: its tables as tables and, with
// the summary, the residual charts inline; without one, the pane's text.
std::string HtmlReport(const std::string& title, const AnalysisResult* shown, const QPlainTextEdit& pane);

// "Exportar": asks for a file name and writes the report there, as the
// pane shows it (Windows-1252 text) or, for a .html name, as HtmlReport.
// Throws IoError when the file cannot be written.
void ExportReport(QWidget* parent, const std::string& title, const AnalysisResult* shown, const QPlainTextEdit& pane);

// "Guardar Reporte" of a window whose report also reads as a table: the
// save dialog offers text (`text`) and the CSV `tableFilter` names (`table`);
// the file is written exactly as named, the table when the CSV type or a
// .csv name asks for it. `fileName` is the name offered, then the one
// chosen. Throws IoError when the file cannot be written.
void SaveReportOrTable(QWidget* parent, QString& fileName, const QString& tableFilter,
                       const std::vector<std::string>& text, const std::vector<std::string>& table);

} // namespace ls::app
