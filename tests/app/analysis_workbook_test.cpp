#include "app_test_support.h"

#include "../cli/cli_run.h"

#include "app/analysis_window.h"
#include "app/editor_window.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QStatusBar>

namespace ls::app::testing {
namespace {

// The analysis window opens a workbook as the tool reads it: the report of
// LibreOffice's .xlsx and .ods of a field of two squares with a lost plot is
// the tool's, byte for byte; a sheet that cannot be read is refused with its
// cell and no window opens.
TEST_F(AppTest, AnalysisWindowOpensWorkbooks)
{
    for (const char* name : {"two-squares-lost-plot.xlsx", "two-squares-lost-plot.ods"}) {
        const std::string path = std::string(LATINSQUARE_TEST_DATA) + "/workbook/" + name;
        dialogs.openAnswers.push_back(QString::fromStdString(path));
        Named<QAction>("analysisAction")->trigger();
        AnalysisWindow* window = WindowsOf<AnalysisWindow>().constLast();
        PValueBox(window)->setChecked(false);
        SummaryBox(window)->setChecked(false);
        Analyse(window);
        const auto cli = cli::testing::RunCli({"analyse", path, "--test", "anova"});
        ASSERT_EQ(cli.code, 0) << cli.err;
        EXPECT_EQ(Report(window)->toPlainText().toStdString() + "\n", cli.out) << name;
    }
    const int before = static_cast<int>(WindowsOf<AnalysisWindow>().size());
    const QString broken = WriteFile("roto.xlsx", "PK no es un libro");
    dialogs.openAnswers.push_back(broken);
    dialogs.messageAnswers.push_back(QMessageBox::Ok);
    Named<QAction>("analysisAction")->trigger();
    EXPECT_EQ(static_cast<int>(WindowsOf<AnalysisWindow>().size()), before);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages.back().text.contains("no se puede leer")) << dialogs.messages.back().text.toStdString();
    dialogs.ExpectAllAnswered();
}


std::string WorkbookPath(const char* name)
{
    return std::string(LATINSQUARE_TEST_DATA) + "/workbook/" + name;
}

// A workbook of several sheets asks which one to open: a cancelled choice
// opens nothing and says nothing; the sheet chosen is analysed as the
// tool's --sheet reads it and named in the caption; the editor asks alike.
TEST_F(AppTest, AWorkbookOfSeveralSheetsAsksWhichSheetToOpen)
{
    const std::string path = WorkbookPath("two-sheets.xlsx");
    dialogs.openAnswers.push_back(QString::fromStdString(path));
    dialogs.itemAnswers.push_back(-1);
    Named<QAction>("analysisAction")->trigger();
    EXPECT_TRUE(mainWindow->Children().isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(dialogs.choices.size(), 1u);
    EXPECT_EQ(dialogs.choices[0].caption, "Elegir hoja");
    EXPECT_EQ(dialogs.choices[0].label, "El libro «two-sheets.xlsx» tiene 2 hojas. ¿Cuál desea abrir?");
    EXPECT_EQ(dialogs.choices[0].items, QStringList({"Ensayo 2025", "Ensayo 2026"}));

    dialogs.openAnswers.push_back(QString::fromStdString(path));
    dialogs.itemAnswers.push_back(1);
    Named<QAction>("analysisAction")->trigger();
    ASSERT_EQ(WindowsOf<AnalysisWindow>().size(), 1);
    AnalysisWindow* window = WindowsOf<AnalysisWindow>().constFirst();
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("Análisis - " + path + " (hoja «Ensayo 2026»)"));
    PValueBox(window)->setChecked(false);
    SummaryBox(window)->setChecked(false);
    Analyse(window);
    const auto chosen = cli::testing::RunCli({"analyse", path, "--test", "anova", "--sheet", "Ensayo 2026"});
    const auto first = cli::testing::RunCli({"analyse", path, "--test", "anova"});
    ASSERT_EQ(chosen.code, 0) << chosen.err;
    ASSERT_NE(chosen.out, first.out) << "the two sheets must differ for the choice to show";
    EXPECT_EQ(Report(window)->toPlainText().toStdString() + "\n", chosen.out);

    dialogs.openAnswers.push_back(QString::fromStdString(path));
    dialogs.itemAnswers.push_back(0);
    Named<QAction>("openAction")->trigger();
    ASSERT_EQ(WindowsOf<EditorWindow>().size(), 1);
    EXPECT_EQ(WindowsOf<EditorWindow>().constFirst()->windowTitle(),
              QString::fromStdString("Editor - " + path + " (hoja «Ensayo 2025») (solo lectura)[*]"));
    EXPECT_EQ(dialogs.choices.size(), 3u);
    dialogs.ExpectAllAnswered();
}

// The editor opens a workbook as it opens the same data's long CSV, and
// only reads it: "Guardar" asks for a CSV, a workbook's name is refused, and
// the CSV written holds the bytes the CSV's own editor writes. The
// workbook's bytes never change.
TEST_F(AppTest, TheEditorOpensAWorkbookReadOnlyAndSavesItsDataAsALongCsv)
{
    const QString csv = QString::fromStdString(WorkbookPath("dosis-5x5-perdidas.csv"));
    for (const char* name : {"dosis-5x5-perdidas.xlsx", "dosis-5x5-perdidas.ods"}) {
        SCOPED_TRACE(name);
        const QString book = QString::fromStdString(WorkbookPath(name));
        const std::string bookBytes = ReadFile(book);
        const QString stem = QString::fromLatin1(name).replace('.', '-');

        dialogs.openAnswers.push_back(csv);
        Named<QAction>("openAction")->trigger();
        EditorWindow* fromCsv = WindowsOf<EditorWindow>().constLast();
        dialogs.saveAnswers.push_back(Path(stem + "-desde-csv.csv"));
        SaveCsvAction(fromCsv)->trigger();

        dialogs.openAnswers.push_back(book);
        Named<QAction>("openAction")->trigger();
        ASSERT_EQ(WindowsOf<EditorWindow>().size(), 2);
        EditorWindow* editor = WindowsOf<EditorWindow>().constLast();
        EXPECT_EQ(editor->windowTitle(), "Editor - " + book + " (solo lectura)[*]");
        EXPECT_FALSE(editor->isWindowModified());
        // Every cell as the CSV's editor shows it, the lost plots too.
        const auto shown = [](EditorWindow* window) {
            QStringList cells;
            const QAbstractItemModel* model = ObservationsGrid(window)->Model();
            for (int row = 0; row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    cells << model->index(row, column).data().toString();
            return cells;
        };
        EXPECT_EQ(shown(editor), shown(fromCsv));
        EXPECT_TRUE(shown(editor).contains(LostPlotText()));

        // "Guardar": the save dialog, offering a long CSV beside the workbook.
        dialogs.saveAnswers.push_back(Path(stem + ".xlsx"));
        SaveAction(editor)->trigger();
        ASSERT_FALSE(dialogs.saveDialogs.empty());
        EXPECT_EQ(dialogs.saveDialogs.back().title, "Guardar como");
        EXPECT_EQ(dialogs.saveDialogs.back().defaultSuffix, "csv");
        EXPECT_TRUE(dialogs.saveDialogs.back().fileName.endsWith("dosis-5x5-perdidas.csv"))
            << dialogs.saveDialogs.back().fileName.toStdString();
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_TRUE(dialogs.messages.back().text.contains("no los escribe")) << dialogs.messages.back().text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path(stem + ".xlsx")));

        dialogs.saveAnswers.push_back(Path(stem + "-desde-libro.csv"));
        SaveAction(editor)->trigger();
        EXPECT_EQ(ReadFile(Path(stem + "-desde-libro.csv")), ReadFile(Path(stem + "-desde-csv.csv")));
        EXPECT_EQ(editor->windowTitle(), "Editor - " + Path(stem + "-desde-libro.csv") + "[*]");
        EXPECT_FALSE(editor->isWindowModified());
        // From now on the CSV is the editor's file: saved again without a dialog.
        const std::size_t dialogsBefore = dialogs.saveDialogs.size();
        SaveAction(editor)->trigger();
        EXPECT_EQ(dialogs.saveDialogs.size(), dialogsBefore);
        EXPECT_EQ(ReadFile(book), bookBytes);

        mainWindow->DocumentArea()->closeAllSubWindows();
        Settle();
        dialogs.messages.clear();
    }
    dialogs.ExpectAllAnswered();
}

} // namespace
} // namespace ls::app::testing
