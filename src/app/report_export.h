#pragma once

#include "core/pipeline/analysis_pipeline.h"

#include <QString>

#include <string>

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

} // namespace ls::app
