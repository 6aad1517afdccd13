#pragma once

#include "core/pipeline/analysis_pipeline.h"
#include "core/text/provenance.h"

#include <QString>

#include <string>
#include <vector>

class QPlainTextEdit;
class QWidget;

namespace ls::app {

// This program, this version, now: what a saved report says made it.
Provenance SavedNow();

// The lines of a text report as saved: the report, an empty line, and the
// sentence naming the program's version and the moment (ProvenanceLine).
std::vector<std::string> WithProvenance(std::vector<std::string> lines, const Provenance& provenance);

// The report of the last analysis (`shown`; none before any or after a
// refusal) as one self-contained HTML page: its tables as tables and, with
// the summary, the residual charts inline; without one, the pane's text.
// The page names the program's version and the moment in its head and its end.
std::string HtmlReport(const std::string& title, const AnalysisResult* shown, const QPlainTextEdit& pane,
                       const Provenance& provenance);

// "Exportar": asks for a file name and writes the report there, as the
// pane shows it (Windows-1252 text) or, for a .html name, as HtmlReport;
// either says which version made it and when. Throws IoError when the file
// cannot be written.
void ExportReport(QWidget* parent, const std::string& title, const AnalysisResult* shown, const QPlainTextEdit& pane);

// "Guardar Reporte" of a window whose report also reads as a table: the
// save dialog offers text (`text`) and the CSV `tableFilter` names (`table`);
// the file is written exactly as named, the table when the CSV type or a
// .csv name asks for it; the text ends as WithProvenance, the table is the
// table alone. `fileName` is the name offered, then the one chosen. Throws
// IoError when the file cannot be written.
void SaveReportOrTable(QWidget* parent, QString& fileName, const QString& tableFilter,
                       const std::vector<std::string>& text, const std::vector<std::string>& table);

} // namespace ls::app
