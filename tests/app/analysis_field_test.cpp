// The analysis window on field data: lost plots and several squares.

#include "app_test_support.h"
#include "../cli/cli_run.h"
#include "../temp_dir.h"

#include "app/analysis_window.h"
#include "app/data_grid.h"
#include "app/radio_group.h"
#include "core/analysis/field_evidence.h"
#include "core/files/long_csv.h"
#include "core/summary/summary_report.h"
#include "core/text/report_lines.h"
#include "system_locale/decimal_separator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>

namespace ls::app::testing {
namespace {

// Drives the analysis window with long CSV files and compares the report it shows, character by
// character, with one worked out apart from the window. Open loads a file and switches off the
// p-values and the summary; a test then edits cells or moves choices, runs Analyse and reads the
// report back. The expected text comes from calling the core on the table that Read parses again
// from disk, or, in the last test, from the command-line tool. Edits made in the grid never reach
// the file, so a test that edits must repeat the change on its own copy before comparing.
class AnalysisFieldTest : public AppTest {
public:
    AnalysisWindow* Open(const QString& path)
    {
        // Queued before the action is triggered, because the window's file dialog takes its answer
        // from this list.
        dialogs.openAnswers.push_back(path);
        Named<QAction>("analysisAction")->trigger();
        const QList<AnalysisWindow*> windows = WindowsOf<AnalysisWindow>();
        // A null return lets the caller stop at its ASSERT_NE; constLast needs a list that is not
        // empty.
        if (windows.isEmpty())
            return nullptr;
        // Both boxes are set off so that the report holds the test alone, which is what the
        // expected reports contain. The summary test checks its box again.
        PValueBox(windows.constLast())->setChecked(false);
        SummaryBox(windows.constLast())->setChecked(false);
        return windows.constLast();
    }
    static QStringList Lines(const ReportLines& lines)
    {
        QStringList texts;
        for (const std::string& line : lines)
            texts << QString::fromStdString(line);
        return texts;
    }
    static LongTable Read(const QString& path)
    {
        LongTable table;
        // ReadLongCsv gives back an error when it fails, so false means the file was read.
        EXPECT_FALSE(ReadLongCsv(ReadFile(path), LongCsvContent::DataAndLayout, table));
        return table;
    }
    static std::string ReadFile(const QString& path);
};

std::string AnalysisFieldTest::ReadFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// Two 3 x 3 squares, A and B. Plot (2, 2) of A, with treatment 3, is lost. The first plots differ
// in treatment (1 and 3) and in response (3.1 and 5.6), so a check on plot (1, 1) tells which
// square is shown.
const char* const kTwoSquares =
    "cuadrado,fila,columna,tratamiento,respuesta\n"
    "A,1,1,1,3.1\nA,1,2,2,4.2\nA,1,3,3,5.0\nA,2,1,2,4.4\nA,2,2,3,NA\nA,2,3,1,2.9\nA,3,1,3,5.3\nA,3,2,1,3.3\n"
    "A,3,3,2,4.0\nB,1,1,3,5.6\nB,1,2,1,3.0\nB,1,3,2,4.1\nB,2,1,1,2.7\nB,2,2,2,4.6\nB,2,3,3,5.2\nB,3,1,2,4.3\n"
    "B,3,2,3,5.5\nB,3,3,1,3.2\n";

// Two squares: the selector and the two choices show, the lost plot reads
// as lost, the layout follows the square shown, Zimmerman, C and M are not
// offered, and the report is the core's for the choices made.
TEST_F(AnalysisFieldTest, SeveralSquaresWithALostPlot)
{
    const QString path = WriteFile("dos.csv", kTwoSquares);
    AnalysisWindow* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(SquareOptions(window)->isHidden());
    ASSERT_EQ(SquareChoice(window)->count(), 2);
    EXPECT_EQ(SquareChoice(window)->itemText(1), "B");
    // Model indexes count from 0, so (1, 1) is row 2, column 2, the NA of square A. Layout and
    // Value below count from 1.
    const QModelIndex lost = ObservationsGrid(window)->Model()->index(1, 1);
    EXPECT_EQ(lost.data(Qt::DisplayRole).toString(), LostPlotText());
    EXPECT_EQ(window->Layout().At(1, 1), 1);
    SquareChoice(window)->setCurrentIndex(1);
    EXPECT_EQ(window->Layout().At(1, 1), 3);
    EXPECT_EQ(ObservationsGrid(window)->Value(1, 1), 5.6);

    EXPECT_FALSE(ApproachGroup(window)->Button(2)->isEnabled());
    EXPECT_FALSE(ApproachGroup(window)->Button(2)->toolTip().isEmpty());
    ApproachGroup(window)->Button(1)->click();
    EXPECT_FALSE(TestGroup(window)->Button(0)->isEnabled());
    EXPECT_EQ(TestGroup(window)->ItemIndex(), 1);

    // Back from ranks, since the expected report is an analysis of variance. Item 1 of the rows
    // choice stands for Blocking::Shared; the columns stay as the window sets them, which must
    // match Blocking::Within.
    ApproachGroup(window)->Button(0)->click();
    Find<QComboBox>(window, "rowsChoice")->setCurrentIndex(1);
    Analyse(window);
    const LongTable table = Read(path);
    // Square B is the one on show when the analysis runs, yet the expected report takes both
    // squares.
    const TestEvidence expected = RunFieldTest(TestKind::Anova, AllSquares(table), {Blocking::Shared, Blocking::Within},
                                               table.labels, 0.05, ReportDecimalSeparator());
    EXPECT_EQ(Report(window)->toPlainText(), Lines(expected.report).join('\n'));
}

// One square whose cell is emptied in the grid: a lost plot, analysed by
// least squares, and the tests of a whole square are withdrawn.
TEST_F(AnalysisFieldTest, AnEmptiedCellIsALostPlot)
{
    const QString path = WriteFile("cuatro.csv", std::string(
        "fila,columna,tratamiento,respuesta\n1,1,1,1\n1,2,2,2.5\n1,3,3,3\n1,4,4,4\n2,1,2,5\n2,2,3,6\n2,3,4,7.5\n"
        "2,4,1,8\n3,1,3,9\n3,2,4,10\n3,3,1,11\n3,4,2,12.5\n4,1,4,13\n4,2,1,14\n4,3,2,15\n4,4,3,16.5\n"));
    AnalysisWindow* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SquareOptions(window)->isHidden());
    EXPECT_TRUE(ApproachGroup(window)->Button(2)->isEnabled());
    EXPECT_TRUE(ObservationsGrid(window)->Model()->setData(ObservationsGrid(window)->Model()->index(2, 1), ""));
    // The model takes (row, column) from 0, while Value takes (column, row) from 1: index (2, 1)
    // and Value(2, 3) are both the plot in row 3, column 2.
    EXPECT_TRUE(std::isnan(ObservationsGrid(window)->Value(2, 3)));
    EXPECT_FALSE(ApproachGroup(window)->Button(2)->isEnabled());
    Analyse(window);
    LongTable table = Read(path);
    // The file still holds 10 in the emptied plot, so the loss is marked by hand. The flags run
    // row by row from 0: row 3, column 2 of a 4 x 4 square is 2 * 4 + 1 = 9. SetY counts from 1,
    // row first.
    table.lost.assign(16, false);
    table.lost[2 * 4 + 1] = true;
    table.sample.SetY(3, 2, 0.0);
    const TestEvidence expected =
        RunFieldTest(TestKind::Anova, AllSquares(table), {}, table.labels, 0.05, ReportDecimalSeparator());
    EXPECT_EQ(Report(window)->toPlainText(), Lines(expected.report).join('\n'));
    EXPECT_TRUE(Report(window)->toPlainText().contains("Estimaciones de las parcelas perdidas"));
}

// "Mostrar resumen" on field data and on one whole square: the blocks of the
// least-squares fit or of the square, naming the treatments by the labels of
// the long CSV.
TEST_F(AnalysisFieldTest, TheSummaryNamesTheTreatmentsByTheirLabels)
{
    std::string twoSquares = ReadFile(QString::fromStdString(TestData("long_csv/two-squares-lost-plot.csv")));
    const char* names[] = {"", "Avena", "Cebada", "Maiz", "Trigo"};
    std::string labelled;
    // Rewrites the treatment column, the fourth, from digits to names. Each line, the last
    // included, must end in a newline, since the next one starts just after it.
    for (std::size_t at = 0, next; at < twoSquares.size(); at = next + 1) {
        next = twoSquares.find('\n', at);
        std::string line = twoSquares.substr(at, next - at);
        const std::size_t third = line.find(',', line.find(',', line.find(',') + 1) + 1);
        // The header, at offset 0, is kept. One character is replaced, so the treatments must be
        // single digits from 1 to 4; the empty first name lets the digit serve as the index.
        if (at > 0)
            line.replace(third + 1, 1, names[line[third + 1] - '0']);
        labelled += line + "\n";
    }
    std::string oneSquare;
    for (const char* line : {"1,1,A,10", "1,2,B,14", "1,3,C,19", "2,1,B,16", "2,2,C,11", "2,3,A,13",
                                    "3,1,C,13", "3,2,A,23", "3,3,B,11"})
        oneSquare += std::string(line) + "\n";
    const struct {
        const char* file;
        std::string csv;
        // B's plots are 14, 16 and 11, so its mean is 41 / 3 = 13.6667.
        const char* means; // a line of the table of means
    } cases[] = {{"dos.csv", labelled, "Cebada          32.625          0.4468          bc"},
                 {"uno.csv", "fila,columna,tratamiento,respuesta\n" + oneSquare, "B               13.6667"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = WriteFile(c.file, c.csv);
        AnalysisWindow* window = Open(path);
        ASSERT_NE(window, nullptr);
        SummaryBox(window)->setChecked(true);
        if (!SquareOptions(window)->isHidden())
            Find<QComboBox>(window, "rowsChoice")->setCurrentIndex(1);
        Analyse(window);
        const LongTable table = Read(path);
        const FieldBlocking blocking{Blocking::Shared, Blocking::Within};
        PaperFigures figures;
        ReportLines expected;
        // A whole single square goes through RunTest and its own summary; anything else goes
        // through the least-squares fit, whose result is read from e.field.
        if (IsOneCompleteSquare(table)) {
            const TestEvidence e = RunTest(TestKind::Anova, table.sample, table.layout, 0.05, ReportDecimalSeparator());
            expected = e.report;
            figures = SummariseAnalysis(table.sample, table.layout, e.anova, 0.05);
        } else {
            const TestEvidence e =
                RunFieldTest(TestKind::Anova, AllSquares(table), blocking, table.labels, 0.05, ReportDecimalSeparator());
            expected = e.report;
            figures = SummariseFieldAnalysis(*e.field, AllSquares(table), 0.05);
        }
        expected.push_back("");
        for (const std::string& line : SummaryBlock(figures, table.labels, 0.05, ReportDecimalSeparator()))
            expected.push_back(line);
        const QString report = Report(window)->toPlainText();
        EXPECT_EQ(report, Lines(expected).join('\n'));
        // The expected report is also built by the core, so this literal line pins the label and
        // the figures independently. It must occur in exactly one line.
        EXPECT_TRUE(report.split('\n').filter(QString::fromUtf8(c.means)).size() == 1) << c.means;
        EXPECT_TRUE(Find<QToolButton>(window, "residualButton")->isEnabled());
    }
}

// An edit to one square outlives a look at another: switched back, the grid
// shows it, and the analysis takes every square as edited, as the tool does
// on the file with the same edits.
TEST_F(AnalysisFieldTest, EditsOfEachSquareOutliveSwitchingAndReachTheAnalysis)
{
    AnalysisWindow* window = Open(QString::fromStdString(TestData("long_csv/two-squares.csv")));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SquareChoice(window)->count(), 2);
    DataGrid* grid = ObservationsGrid(window);
    grid->SetValue(1, 1, 30.5);
    SquareChoice(window)->setCurrentIndex(1);
    EXPECT_EQ(grid->Value(1, 1), 5.6); // the second square's own plot
    grid->SetValue(2, 3, 7.25);
    SquareChoice(window)->setCurrentIndex(0);
    EXPECT_EQ(grid->Value(1, 1), 30.5);
    // Leaves the second square on show, so the edit to the first can reach the report only if the
    // window kept it.
    SquareChoice(window)->setCurrentIndex(1);
    EXPECT_EQ(grid->Value(2, 3), 7.25);
    Analyse(window);

    std::string edited = ReadFile(QString::fromStdString(TestData("long_csv/two-squares.csv")));
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n1,1,1,1,3.1", "\n1,1,1,1,30.5"},
                                   {"\n2,3,2,3,5.5", "\n2,3,2,3,7.25"}}) {
        const std::size_t at = edited.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        edited.replace(at, from.size(), to);
    }
    const auto cli = cli::testing::RunCli({"analyse", WriteFile("editado.csv", edited).toStdString(), "--test", "anova"});
    ASSERT_EQ(cli.code, 0) << cli.err;
    // The tool ends its output with a newline that the window's plain text lacks.
    EXPECT_EQ(Report(window)->toPlainText().toStdString() + "\n", cli.out);
}

} // namespace
} // namespace ls::app::testing
