/*
 * Drives the analysis window as a user would, by its boxes, buttons and actions, and checks the
 * report pane, the residual charts and the exported files. Each test starts at Open(), which loads
 * the same 5 x 5 square, and then analyses it with Analyse(). File dialogs take their answers from
 * queues in the fixture, so a name has to be queued before the action that asks for it. The
 * expected report is put together by the core's own functions from the data in the grid, while
 * saved files are judged by their first bytes and a few texts.
 */
#include "app_test_support.h"

#include "app/analysis_window.h"
#include "app/chart.h"
#include "app/data_grid.h"
#include "app/radio_group.h"
#include "app/residual_window.h"
#include "core/statistics/anova.h"
#include "core/summary/summary_report.h"
#include "core/text/report_lines.h"
#include "system_locale/decimal_separator.h"
#include "../svg_check.h"

#include <QRegularExpression>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>

namespace ls::app {

namespace {

using namespace testing;

class SummaryWindowTest : public AppTest {
public:
    // The file name is queued first because triggering the action opens the dialog at once. Gives
    // null when no window appeared, so callers assert on the result before they use it.
    AnalysisWindow* Open()
    {
        dialogs.openAnswers.push_back(WriteFile("cinco.asc", kSquare5));
        Named<QAction>("analysisAction")->trigger();
        const QList<AnalysisWindow*> windows = WindowsOf<AnalysisWindow>();
        if (windows.isEmpty())
            return nullptr;
        // The expected reports below are built without p-values, so the box must be off for the
        // pane to match them to the letter.
        PValueBox(windows.constLast())->setChecked(false);
        return windows.constLast();
    }

    // Puts a line break between lines and none after the last, which is how toPlainText() gives
    // back the paragraphs of the pane.
    static QString Joined(const ReportLines& lines)
    {
        QStringList texts;
        for (const std::string& line : lines)
            texts << QString::fromStdString(line);
        return texts.join('\n');
    }

    // The 5 x 5 square of the core's tests against R, in the cyclic layout.
    static inline const std::string kSquare5 =
        TableText({{"10", "14", "19", "12", "25"}, {"16", "11", "13", "24", "18"}, {"13", "23", "11", "17", "15"},
                   {"22", "17", "15", "10", "13"}, {"18", "12", "24", "14", "11"}},
                  5);
};

// "Mostrar resumen" is on by default and remembered; it appends the
// summary to the analysis of variance only, and off the report is as it
// always was.
TEST_F(SummaryWindowTest, SummaryBoxAddsTheBlocksToTheAnalysisOfVariance)
{
    // A new QSettings for each use: the temporary dies at the end of its statement, which writes
    // the removal out before the window opens and reads the setting again after the click. The key
    // has to go before Open(), or a value left by an earlier run would decide the box instead of
    // the default.
    const auto settings = [] { return std::make_unique<QSettings>(kSettingsName, kSettingsName); };
    settings()->remove(QStringLiteral("analisis/mostrarResumen"));
    AnalysisWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SummaryBox(window)->text(), "Mostrar resumen");
    ASSERT_TRUE(SummaryBox(window)->isChecked());

    // Read back from the grid, so the expected figures rest on the numbers the window really
    // holds.
    const LatinSquareSample sample(5, ObservationsGrid(window)->Table().Values());
    const TreatmentLayout layout = TreatmentLayout::Cyclic(5);
    const char separator = ReportDecimalSeparator();
    const AnovaTable anova = ComputeAnova(sample, layout);
    const ReportLines bare = ClassicalAnova(sample, layout, 0.05, separator);
    ReportLines expected = bare;
    expected.push_back("");
    for (const std::string& line : SummaryBlock(SummariseAnalysis(sample, layout, anova, 0.05), {}, 0.05, separator))
        expected.push_back(line);
    Analyse(window);
    EXPECT_EQ(Report(window)->toPlainText(), Joined(expected));

    // The box is on here, so the click turns it off; the choice must be stored by the click
    // itself, before the next analysis.
    SummaryBox(window)->click();
    EXPECT_FALSE(settings()->value(QStringLiteral("analisis/mostrarResumen")).toBool());
    Analyse(window);
    EXPECT_EQ(Report(window)->toPlainText(), Joined(bare));

    // Another test gets no summary whatever the box says.
    SummaryBox(window)->click();
    // The click above turned the box on again, so the missing "Resumen" is due to the chosen test
    // and not to the box.
    ApproachGroup(window)->Button(1)->click();
    Analyse(window);
    EXPECT_EQ(Report(window)->toPlainText().indexOf("Resumen"), -1);
}

// "Ver residuos..." after an analysis of variance (with or without the
// summary shown) opens a window with both charts, which save in every
// format with their legends and copy to the clipboard.
TEST_F(SummaryWindowTest, ResidualWindowDrawsSavesAndCopiesBothCharts)
{
    AnalysisWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(Find<QToolButton>(window, "residualButton")->isEnabled());
    SummaryBox(window)->setChecked(false);
    Analyse(window);
    ASSERT_TRUE(Find<QToolButton>(window, "residualButton")->isEnabled());
    Find<QToolButton>(window, "residualButton")->click();
    const QList<ResidualWindow*> graphs = WindowsOf<ResidualWindow>();
    ASSERT_EQ(graphs.size(), 1);
    ResidualWindow* graph = graphs.front();
    EXPECT_EQ(Find<Chart>(graph, "qqChart")->Caption(), "Gráfica normal Q-Q de los residuos");
    EXPECT_EQ(Find<Chart>(graph, "fittedChart")->IdAbscissa(), "Valores ajustados");
    // 25 residuals from about -9 to 4.6 (R's residuals of this square).
    const QRectF fitted = Find<Chart>(graph, "fittedChart")->Range();
    // The rectangle is in data units with its low end in top(), so it must start below -9 and end
    // above 4.5 to hold both extreme residuals.
    EXPECT_LT(fitted.top(), -9.0);
    EXPECT_GT(fitted.bottom(), 4.5);

    const QList<QAction*> commands = graph->ChildMenu()->actions();
    ASSERT_EQ(commands.size(), 4);
    // Four names choose the format by their extension. The last has none and picks a filter
    // instead, which must add ".png" and double the size in pixels. The magic is what the file's
    // first bytes must be.
    const struct {
        const char* name;
        int filter; // -1: by the extension
        const char* magic;
    } saves[] = {{"qq.png", -1, "\x89PNG"}, {"qq.svg", -1, "<?xml"}, {"qq.pdf", -1, "%PDF-"},
                 {"qq.bmp", -1, "BM"},      {"qq2x", 2, "\x89PNG"}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        dialogs.saveAnswers.push_back(Path(save.name));
        if (save.filter >= 0)
            dialogs.saveFilterAnswers.push_back(save.filter);
        commands[0]->trigger();
    }
    // Counts what is on disk: a "qq2x" written without its extension beside "qq2x.png" would make
    // six.
    const QStringList written = QDir(Path(".")).entryList({"qq*"}, QDir::Files);
    EXPECT_EQ(written.size(), 5) << written.join(' ').toStdString();
    for (const auto& save : saves) {
        const QString file = save.filter >= 0 ? Path(QString(save.name) + ".png") : Path(save.name);
        EXPECT_EQ(ReadFile(file).rfind(save.magic, 0), 0u) << file.toStdString();
    }
    const QImage single(Path("qq.png")), twice(Path("qq2x.png"));
    EXPECT_EQ(twice.width(), 2 * single.width());
    const SvgContent svg = ReadSvg(QByteArray::fromStdString(ReadFile(Path("qq.svg"))));
    ASSERT_TRUE(svg.wellFormed);
    EXPECT_TRUE(svg.texts.contains("Recta por los cuartiles"));
    EXPECT_TRUE(svg.texts.contains("Residuos estandarizados"));

    // The menu's order matters: command 0 saved the Q-Q chart, command 1 saves the one of fitted
    // values, known by the "Cero" in its legend.
    dialogs.saveAnswers.push_back(Path("residuos.svg"));
    commands[1]->trigger();
    EXPECT_TRUE(ReadSvg(QByteArray::fromStdString(ReadFile(Path("residuos.svg")))).texts.contains("Cero"));

    // Emptied first, so that an image already on the clipboard cannot pass for the copied one.
    QGuiApplication::clipboard()->clear();
    commands[3]->trigger();
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    // Another test: nothing to show.
    ApproachGroup(window)->Button(1)->click();
    Analyse(window);
    EXPECT_FALSE(Find<QToolButton>(window, "residualButton")->isEnabled());
    dialogs.ExpectAllAnswered();
}

// "Exportar" to a .html name writes the page; to a .txt name the pane.
TEST_F(SummaryWindowTest, ExportWritesHtmlByTheName)
{
    AnalysisWindow* window = Open();
    ASSERT_NE(window, nullptr);
    SummaryBox(window)->setChecked(true);
    Analyse(window);
    // Taken in order: the first export gets the .html name, the second the .txt name.
    dialogs.saveAnswers = {Path("reporte.html"), Path("reporte.txt")};
    Find<QAction>(window, "exportAction")->trigger();
    Find<QAction>(window, "exportAction")->trigger();
    EXPECT_TRUE(dialogs.saveDialogs.back().filter.contains("*.html"));
    const QString html = QString::fromStdString(ReadFile(Path("reporte.html")));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<th>Fuentes de Variación</th>"));
    EXPECT_TRUE(html.contains("<h2>Resumen</h2>"));
    EXPECT_TRUE(html.contains("<th>Estandarizado</th>"));
    EXPECT_TRUE(html.contains("<svg"));
    // An SVG file of its own starts with an XML declaration, as the chart test checks; inside an
    // HTML page it must be left out.
    EXPECT_FALSE(html.contains("<?xml"));
    // Which version made the page, and when: in its head and at its end.
    EXPECT_TRUE(html.contains("<meta name=\"generator\" content=\"latinsquare " LATINSQUARE_VERSION "\">"));
    // Stops after the century, so the check does not depend on the day it runs.
    EXPECT_TRUE(html.contains("<meta name=\"dcterms.created\" content=\"20"));
    EXPECT_TRUE(html.contains(QRegularExpression("<footer><p>Generado por latinsquare [^ ]+ el \\d{4}-\\d{2}-\\d{2} a "
                                                 "las \\d{2}:\\d{2}:\\d{2} UTC\\.</p></footer>\n</body>\n</html>\n$")));
    const QByteArray text = QByteArray::fromStdString(WithoutProvenance(ReadFile(Path("reporte.txt"))));
    // One byte, 0xF3, is "ó" in Latin-1, where UTF-8 would take two; the lines end in CRLF.
    EXPECT_TRUE(text.contains("Diagn\xF3stico\r\n"));
    EXPECT_FALSE(text.contains("<"));
}

} // namespace

} // namespace ls::app
