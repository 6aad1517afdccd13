/*
 * Turns the last analysis, or the text of a pane, into a file the user names: plain text closed by
 * a provenance line, an HTML page, or a bare table. Both commands first ask CurrentDialogs for a
 * name and return with nothing written when no choice comes back. The name or filter chosen then
 * decides the format, and SavedNow is called only after that, so the moment recorded is that of
 * the save and not of the dialog's opening. Errors in writing are not caught here but pass to the
 * caller.
 */
#include "app/report_export.h"

#include "app/data_grid.h"
#include "app/dialogs.h"
#include "app/interface_language.h"
#include "app/residual_chart.h"
#include "core/files/text_file.h"
#include "core/text/document.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct ReportExportTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::ReportExport)
};

Provenance SavedNow()
{
    return {"latinsquare", LATINSQUARE_VERSION, std::chrono::system_clock::now()};
}

std::vector<std::string> WithProvenance(std::vector<std::string> lines, const Provenance& provenance)
{
    lines.emplace_back();
    // In the language of the window that saves it, as the report above it.
    lines.push_back(ProvenanceLine(provenance, InterfaceLanguage()));
    return lines;
}

std::string HtmlReport(const std::string& title, const AnalysisResult* shown, const QPlainTextEdit& pane,
                       const Provenance& provenance)
{
    if (!shown) {
        std::vector<std::string> lines;
        for (const QString& line : pane.toPlainText().split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
        return HtmlPage(title, {Preformatted(lines)}, InterfaceLanguage(), &provenance);
    }
    // The figures are read only under a Summary block, so an analysis with that block must carry
    // its diagnostics. The charts go in after all the blocks of the report, and the page takes the
    // language of the analysis, not that of the interface.
    Document document = shown->AsDocument();
    if (shown->Has(ReportBlock::Kind::Summary))
        document.push_back(
            SvgFigure(EncodeResidualCharts(ResidualPoints(shown->figures->diagnostics), "SVG").toStdString()));
    return HtmlPage(title, document, shown->language, &provenance);
}

void ExportReport(QWidget* parent, const std::string& title, const AnalysisResult* shown, const QPlainTextEdit& pane)
{
    FileDialogOptions options;
    options.title = ReportExportTexts::tr("Exportar");
    options.fileName = ReportExportTexts::tr("reporte.txt");
    options.filter = ReportExportTexts::tr("Archivo de Texto (*.txt)|*.txt|Página HTML (*.html)|*.html");
    options.defaultSuffix = QStringLiteral("txt");
    options.confirmOverwrite = true;
    const std::optional<SaveChoice> choice = CurrentDialogs().SaveFile(parent, options);
    if (!choice)
        return;
    const QString& path = choice->fileName;
    // The name decides, not the filter picked: "informe.HTML" gives a page, while "informe.txt"
    // gives text even with the HTML filter selected.
    if (path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) {
        WriteFileReplacing(LocalPath(path), HtmlReport(title, shown, pane, SavedNow()));
        return;
    }
    // A pane holding "a", "b" and a final line break splits into "a", "b" and an empty string;
    // left in, that last one would put a second empty line before the provenance sentence.
    QStringList lines = pane.toPlainText().split(QLatin1Char('\n'));
    // The text of a pane ending in a line break holds no further line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    std::vector<std::string> bytes;
    bytes.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines)
        bytes.push_back(line.toStdString());
    WriteTextFile(LocalPath(path), WithProvenance(std::move(bytes), SavedNow()));
}

void SaveReportOrTable(QWidget* parent, QString& fileName, const QString& tableFilter,
                       const std::vector<std::string>& text, const std::vector<std::string>& table)
{
    FileDialogOptions options;
    options.title = ReportExportTexts::tr("Guardar Reporte");
    options.fileName = fileName;
    options.filter = ReportExportTexts::tr("Texto|*.txt|") + tableFilter;
    options.defaultSuffix = QStringLiteral("txt");
    options.confirmOverwrite = true;
    const std::optional<SaveChoice> chosen = CurrentDialogs().SaveFile(parent, options);
    if (!chosen)
        return;
    // Stored before the write, so the new name is offered next time even if writing throws.
    fileName = chosen->fileName;
    // Filters count from 0: the text is 0 and the caller's table filter 1. Either test is enough,
    // so a name with the table's ending gets the table even while the text filter is selected.
    const bool asTable = chosen->filterIndex == 1 || FilterIndexFor(options.filter, chosen->fileName) == 1;
    WriteTextFile(QFile::encodeName(chosen->fileName).toStdString(), asTable ? table : WithProvenance(text, SavedNow()));
}

} // namespace ls::app
