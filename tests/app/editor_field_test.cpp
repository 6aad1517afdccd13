// The editor on field data: lost plots and several squares.

#include "app_test_support.h"

#include "app/analysis_window.h"
#include "app/data_grid.h"
#include "app/editor_window.h"
#include "core/analysis/field_evidence.h"
#include "core/files/long_csv.h"
#include "system_locale/decimal_separator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>

#include <cmath>

namespace ls::app::testing {
namespace {

// Drives the editor through its actions with the dialog answers set beforehand, then checks the
// grid, the saved bytes and the analysis report. The grid's Value and SetValue take column then
// row, counted from 1, while the model's index takes row then column, counted from 0: Value(3, 2)
// and index(1, 2) are the same cell.
class EditorFieldTest : public AppTest {
public:
    EditorWindow* NewEditor()
    {
        Named<QAction>("newEditorAction")->trigger();
        return WindowsOf<EditorWindow>().constLast();
    }
    EditorWindow* Opened(const QString& path)
    {
        // The answer must be queued before the trigger, which asks for the path while it runs.
        dialogs.openAnswers.push_back(path);
        Named<QAction>("openAction")->trigger();
        return WindowsOf<EditorWindow>().constLast();
    }
    // Reads without QIODevice::Text, so line ends stay as written and the tests can check for
    // "\r\n".
    static std::string Bytes(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString();
    }
};

// A square keyed with an emptied cell: refused as .asc with the reason, kept
// as NA in the long CSV, read back as lost, and analysed there as the
// command line analyses the file.
TEST_F(EditorFieldTest, AnEmptiedCellIsALostPlotThroughSaveReopenAndAnalysis)
{
    EditorWindow* editor = NewEditor();
    DataGrid* grid = ObservationsGrid(editor);
    const double values[3][3] = {{12.5, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}};
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 3; ++column)
            grid->SetValue(column, row, values[row - 1][column - 1]);
    // Empties row 2, column 3, which held 10.5, by setting an empty string through the model.
    ASSERT_TRUE(grid->Model()->setData(grid->Model()->index(1, 2), QString()));
    EXPECT_EQ(grid->Model()->index(1, 2).data().toString(), LostPlotText());

    dialogs.saveAnswers = {Path("perdida.asc")};
    SaveAction(editor)->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains("CSV largo"));
    EXPECT_FALSE(QFile::exists(Path("perdida.asc")));

    const QString csv = Path("perdida.csv");
    dialogs.saveAnswers = {csv};
    SaveAction(editor)->trigger();
    ASSERT_EQ(editor->Saved(), 1);
    // Row 2 of the cyclic square reads 2 3 1, so the lost plot in column 3 keeps its treatment, 1.
    EXPECT_NE(Bytes(csv).find("2,3,1,NA\r\n"), std::string::npos);

    // With the first editor closed, the values checked below have to come from the file.
    CloseWindow(editor);
    EditorWindow* reopened = Opened(csv);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(std::isnan(ObservationsGrid(reopened)->Value(3, 2)));
    EXPECT_EQ(ObservationsGrid(reopened)->Value(1, 1), 12.5);

    SaveAndAnalyseAction(reopened)->trigger();
    AnalysisWindow* analysis = WindowsOf<AnalysisWindow>().constLast();
    ASSERT_NE(analysis, nullptr);
    // The expected text holds only the test's own report lines, so both extras are switched off.
    PValueBox(analysis)->setChecked(false);
    SummaryBox(analysis)->setChecked(false);
    Analyse(analysis);
    LongTable table;
    // ReadLongCsv gives a false result on success.
    ASSERT_FALSE(ReadLongCsv(Bytes(csv), LongCsvContent::DataAndLayout, table));
    // The expected report is computed straight from the saved file, with the system's decimal
    // separator.
    const TestEvidence expected =
        RunFieldTest(TestKind::Anova, AllSquares(table), {}, table.labels, 0.05, ReportDecimalSeparator());
    QStringList lines;
    for (const std::string& line : expected.report)
        lines << QString::fromStdString(line);
    EXPECT_EQ(Report(analysis)->toPlainText(), lines.join('\n'));
}

// A file of two squares: the selector shows one at a time, the reference
// follows it, an edit in either is kept, and the save writes both.
TEST_F(EditorFieldTest, SeveralSquaresOneAtATimeAndSavedTogether)
{
    // The first plot has treatment 1 in A and 3 in B, so At(1, 1) tells which square is shown.
    const QString path = WriteFile("dos.csv", std::string(
        "cuadrado,fila,columna,tratamiento,respuesta\n"
        "A,1,1,1,3.1\nA,1,2,2,4.2\nA,1,3,3,5.0\nA,2,1,2,4.4\nA,2,2,3,NA\nA,2,3,1,2.9\nA,3,1,3,5.3\nA,3,2,1,3.3\n"
        "A,3,3,2,4.0\nB,1,1,3,5.6\nB,1,2,1,3.0\nB,1,3,2,4.1\nB,2,1,1,2.7\nB,2,2,2,4.6\nB,2,3,3,5.2\nB,3,1,2,4.3\n"
        "B,3,2,3,5.5\nB,3,3,1,3.2\n"));
    EditorWindow* editor = Opened(path);
    ASSERT_EQ(SquareChoice(editor)->count(), 2);
    EXPECT_FALSE(SquareChoice(editor)->isHidden());
    EXPECT_TRUE(std::isnan(ObservationsGrid(editor)->Value(2, 2)));
    EXPECT_EQ(editor->Layout()->At(1, 1), 1);
    ObservationsGrid(editor)->SetValue(1, 1, 3.25);
    SquareChoice(editor)->setCurrentIndex(1);
    EXPECT_EQ(editor->Layout()->At(1, 1), 3);
    EXPECT_EQ(ObservationsGrid(editor)->Value(1, 1), 5.6);
    ObservationsGrid(editor)->SetValue(3, 3, 3.5);
    // Going back to A must show the edited 3.25, not the 3.1 still in the file.
    SquareChoice(editor)->setCurrentIndex(0);
    EXPECT_EQ(ObservationsGrid(editor)->Value(1, 1), 3.25);

    // No save answer is queued: the save goes back to the opened file.
    SaveAction(editor)->trigger();
    const std::string saved = Bytes(path);
    EXPECT_EQ(saved.substr(0, saved.find('\n') + 1), "cuadrado,fila,columna,tratamiento,respuesta\r\n");
    EXPECT_NE(saved.find("A,1,1,1,3.25\r\n"), std::string::npos);
    EXPECT_NE(saved.find("A,2,2,3,NA\r\n"), std::string::npos);
    // B was edited but is not the square shown at the save, so this line proves hidden squares are
    // written too.
    EXPECT_NE(saved.find("B,3,3,1,3.5\r\n"), std::string::npos);
}

} // namespace
} // namespace ls::app::testing
