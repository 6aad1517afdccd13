// The editor's treatment layout: drawn at random, edited, checked, saved
// and opened as a long CSV, and handed to the analysis window.

#include "app_test_support.h"

#include "../cli/cli_run.h"
#include "../command_line.h"
#include "app/analysis_window.h"
#include "app/data_grid.h"
#include "app/editor_window.h"
#include "app/radio_group.h"
#include "core/design/design.h"
#include "core/files/long_csv.h"
#include "core/random/runtime_random.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace ls::app::testing {
namespace {

using Rows = std::vector<std::vector<int>>;

class EditorDesignTest : public AppTest {
public:
    EditorWindow* OpenInEditor(const QString& path)
    {
        dialogs.openAnswers.push_back(path);
        const int before = static_cast<int>(WindowsOf<EditorWindow>().size());
        Named<QAction>("openAction")->trigger();
        const auto editors = WindowsOf<EditorWindow>();
        return editors.size() > before ? editors.constLast() : nullptr;
    }

    // Types `text` into cell (row, column) of the grid and presses Return, as a person would.
    static void Type(DataGrid* grid, int row, int column, const QString& text)
    {
        const QModelIndex cell = grid->model()->index(row - 1, column - 1);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr) << "cell " << row << ", " << column << " is not editable";
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    static std::uint64_t SeedShown(const EditorWindow* editor)
    {
        const QString prefix = QStringLiteral("Diseño aleatorio, semilla ");
        const QString text = DesignStatus(editor)->text();
        EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
        return text.mid(prefix.size()).toULongLong();
    }
};

TEST_F(EditorDesignTest, TheDrawnPlanIsTheCliPlanOfTheSeedItShows)
{
    EditorWindow* editor = NewEditor(5);
    EXPECT_EQ(DesignStatus(editor)->text(), "Diseño cíclico");
    EXPECT_EQ(RandomDesignButton(editor)->defaultAction(), RandomDesignAction(editor));
    EXPECT_EQ(RandomDesignAction(editor)->text(), "Aleatori&zar diseño");
    // The buttons show the verbs alone; the whole command is in their tool tips and names.
    for (const auto& [button, command] : {std::pair{RandomDesignButton(editor), "Aleatorizar diseño"},
                                          std::pair{EditDesignButton(editor), "Editar diseño"}}) {
        EXPECT_EQ(button->toolTip(), command);
        EXPECT_EQ(button->accessibleName(), command);
    }
    EXPECT_TRUE(editor->ChildMenu()->actions().contains(RandomDesignAction(editor)));

    QTest::mouseClick(RandomDesignButton(editor), Qt::LeftButton);
    const std::uint64_t seed = SeedShown(editor);
    ASSERT_TRUE(editor->Layout());
    EXPECT_EQ(*editor->Layout(), RandomLayout(5, seed));
    EXPECT_EQ(editor->Saved(), 0);

    const auto plan = cli::testing::RunCli({"design", "--size", "5", "--seed", std::to_string(seed)});
    LongTable printed;
    ASSERT_FALSE(ReadLongCsv(plan.out, LongCsvContent::LayoutOnly, printed));
    EXPECT_EQ(printed.layout, *editor->Layout());

    // A new size starts again from the cyclic square, once the user agrees.
    dialogs.messageAnswers = {QMessageBox::Yes};
    SizeSpin(editor)->setValue(4);
    EXPECT_EQ(*editor->Layout(), TreatmentLayout::Cyclic(4));
    EXPECT_EQ(DesignStatus(editor)->text(), "Diseño cíclico");
}

TEST_F(EditorDesignTest, AnEditThatBreaksTheSquareIsMarkedAndStopsAnalysisUntilMended)
{
    EditorWindow* editor = NewEditor(3);
    EXPECT_FALSE(LayoutGrid(editor)->model()->flags(LayoutGrid(editor)->model()->index(0, 0)) &
                 Qt::ItemIsEditable)
        << "nobody changes the layout by accident";
    QTest::mouseClick(EditDesignButton(editor), Qt::LeftButton);
    ASSERT_TRUE(EditDesignAction(editor)->isChecked());

    Type(LayoutGrid(editor), 1, 3, QStringLiteral("2"));
    const NumericTableModel* model = LayoutGrid(editor)->Model();
    // Row 1 now reads 1 2 2, and column 3 reads 2 1 2.
    for (const auto& [column, row, marked] : std::vector<std::tuple<int, int, bool>>{
             {2, 1, true}, {3, 1, true}, {3, 3, true}, {1, 1, false}, {3, 2, false}, {2, 3, false}})
        EXPECT_EQ(model->IsMarked(column, row), marked) << "column " << column << ", row " << row;
    const QString problem = QStringLiteral("La fila 1 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez).");
    EXPECT_EQ(DesignStatus(editor)->text(), problem);
    EXPECT_EQ(mainWindow->StatusText(), problem);
    EXPECT_FALSE(editor->Layout());

    // Neither an analysis nor a long CSV until it is mended; nothing is asked or written.
    for (QAction* command : {SaveAndAnalyseAction(editor), SaveCsvAction(editor)}) {
        dialogs.messages.clear();
        command->trigger();
        Settle();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "El diseño no es un cuadrado latino: " + problem +
                                                " Corríjalo antes de analizar o de guardar.");
        EXPECT_TRUE(dialogs.saveDialogs.empty());
        EXPECT_TRUE(WindowsOf<AnalysisWindow>().isEmpty());
    }

    Type(LayoutGrid(editor), 1, 3, QStringLiteral("3"));
    EXPECT_FALSE(model->IsMarked(2, 1));
    EXPECT_EQ(DesignStatus(editor)->text(), "Diseño editado");
    EXPECT_TRUE(mainWindow->StatusText().startsWith("Puede manejar archivos")) << mainWindow->StatusText().toStdString();
    ASSERT_TRUE(editor->Layout());
    EXPECT_EQ(*editor->Layout(), TreatmentLayout::Cyclic(3));
}

TEST_F(EditorDesignTest, ALongCsvCarriesTheLayoutOutAndBackIn)
{
    EditorWindow* editor = NewEditor(4);
    editor->DrawDesign(42);
    EXPECT_EQ(DesignStatus(editor)->text(), "Diseño aleatorio, semilla 42");
    LatinSquareSample sample(4);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            sample.SetY(i, j, 10 * i + j + 0.25);
            ObservationsGrid(editor)->SetValue(j, i, sample.y(i, j));
        }
    const QString path = Path("plan.csv");
    dialogs.saveAnswers = {path};
    SaveCsvAction(editor)->trigger();
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs.saveDialogs[0].filter, "CSV largo (fila, columna, tratamiento, respuesta)|*.csv");
    EXPECT_EQ(ReadFile(path), LongCsvText(RandomLayout(4, 42), NumberLabels(4), &sample));
    EXPECT_EQ(ShownTitle(editor), "Editor - " + path);
    EXPECT_EQ(editor->Saved(), 1);

    CloseWindow(editor); // an open file's editor would only come to the front
    const EditorWindow* reopened = OpenInEditor(path);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->Layout());
    EXPECT_EQ(*reopened->Layout(), RandomLayout(4, 42));
    EXPECT_EQ(ObservationsGrid(reopened)->Value(3, 2), sample.y(2, 3));
    EXPECT_EQ(SizeSpin(reopened)->value(), 4);
    EXPECT_EQ(DesignStatus(reopened)->text(), "Diseño del archivo");
    EXPECT_EQ(reopened->Saved(), 1);

    // A plan from `design` opens with every plot lost (no observation yet,
    // never a 0), labels and all, and saves as the plan it is.
    const QString labelled = WriteFile("labels.csv", "row,column,treatment\n1,1,B\n1,2,A\n1,3,C\n2,1,A\n2,2,C\n2,3,B\n"
                                                     "3,1,C\n3,2,B\n3,3,A\n");
    EditorWindow* plan = OpenInEditor(labelled);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->Layout()->Rows(), (Rows{{1, 2, 3}, {2, 3, 1}, {3, 1, 2}}));
    EXPECT_EQ(plan->TreatmentLabels(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_TRUE(std::isnan(ObservationsGrid(plan)->Value(3, 3)));
    const QString again = Path("plan-again.csv");
    dialogs.saveAnswers = {again};
    SaveCsvAction(plan)->trigger();
    EXPECT_EQ(ReadFile(again), "fila,columna,tratamiento,respuesta\r\n1,1,B,\r\n1,2,A,\r\n1,3,C,\r\n2,1,A,\r\n"
                               "2,2,C,\r\n2,3,B,\r\n3,1,C,\r\n3,2,B,\r\n3,3,A,\r\n");
}

TEST_F(EditorDesignTest, ALongCsvEditorWithABrokenLayoutStaysOpenRatherThanLoseIt)
{
    EditorWindow* editor = NewEditor(3);
    const QString path = Path("plan.csv");
    dialogs.saveAnswers = {path};
    SaveCsvAction(editor)->trigger();
    const std::string saved = ReadFile(path);
    EditDesignAction(editor)->setChecked(true);
    Type(LayoutGrid(editor), 2, 2, QStringLiteral("1"));
    ASSERT_FALSE(editor->Layout());

    dialogs.messages.clear();
    SaveAction(editor)->trigger(); // F2 on a long CSV refuses too
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("El diseño no es un cuadrado latino"));
    dialogs.messageAnswers = {QMessageBox::Yes};
    qobject_cast<QWidget*>(editor->parent())->close();
    Settle();
    EXPECT_EQ(WindowsOf<EditorWindow>().size(), 1) << "the close question's Yes could not save";
    EXPECT_EQ(ReadFile(path), saved);
    EXPECT_EQ(dialogs.messages.size(), 3u);
}

TEST_F(EditorDesignTest, ABadLongCsvIsRefusedWithItsLineAndOpensNoEditor)
{
    const QString path = WriteFile("bad.csv", "fila,columna,tratamiento,respuesta\n1,1,1,1\n1,2,2,2\n1,3,3,3\n"
                                              "2,1,2,4\n2,2,1,5\n2,3,3,6\n3,1,3,7\n3,2,1,8\n3,3,2,9\n");
    EXPECT_EQ(OpenInEditor(path), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Abrir Archivo");
    EXPECT_EQ(dialogs.messages[0].text, "El archivo «" + path +
                                            "» no se puede leer como CSV largo: línea 9: La columna 2 del diseño no "
                                            "es latina (cada tratamiento de 1 a 3 una sola vez).");
}

// A table file means the cyclic layout, so a drawn one is never written
// there: the save offers the long CSV, a name ending in .asc is refused
// with the reason, and the square reopened is analysed with its own layout.
TEST_F(EditorDesignTest, ADrawnLayoutIsNeverWrittenToATableFile)
{
    EditorWindow* editor = NewEditor(4);
    editor->DrawDesign(42);
    ObservationsGrid(editor)->SetValue(1, 1, 2.5);

    dialogs.saveAnswers = {Path("drawn.asc")};
    SaveAction(editor)->trigger();
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs.saveDialogs[0].filter, "CSV largo (fila, columna, tratamiento, respuesta)|*.csv");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Guardar");
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Un archivo .asc no guarda el diseño")) << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(Path("drawn.asc")));
    EXPECT_EQ(editor->Saved(), 0);
    EXPECT_TRUE(editor->FileName().isEmpty());

    // A table file opened, then given a drawn layout: F2 does not write the
    // table file again but offers the long CSV beside it.
    const QString table = WriteFile("campo.asc", TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}, 3));
    const std::string before = ReadFile(table);
    EditorWindow* opened = OpenInEditor(table);
    ASSERT_NE(opened, nullptr);
    opened->DrawDesign(7);
    dialogs.saveDialogs.clear();
    dialogs.saveAnswers = {Path("campo.csv")};
    SaveAction(opened)->trigger();
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs.saveDialogs[0].fileName, Path("campo.csv"));
    EXPECT_EQ(ReadFile(table), before);
    EXPECT_EQ(opened->FileName(), Path("campo.csv"));

    // "Guardar y Analizar" saves the long CSV and the analysis keeps its layout.
    dialogs.saveAnswers = {Path("drawn.csv")};
    SaveAndAnalyseAction(editor)->trigger();
    Settle();
    ASSERT_EQ(WindowsOf<AnalysisWindow>().size(), 1);
    EXPECT_EQ(WindowsOf<AnalysisWindow>().at(0)->Layout(), RandomLayout(4, 42));
    dialogs.openAnswers = {Path("drawn.csv")};
    Named<QAction>("analysisAction")->trigger();
    ASSERT_EQ(WindowsOf<AnalysisWindow>().size(), 2);
    EXPECT_EQ(WindowsOf<AnalysisWindow>().at(1)->Layout(), RandomLayout(4, 42)) << "reopened with its layout";
    dialogs.ExpectAllAnswered();
}

// Whichever save command was used, the name's extension decides the format
// (and the next F2 keeps it), or the save refuses.
TEST_F(EditorDesignTest, TheExtensionDecidesTheFormatOrTheSaveRefuses)
{
    enum class Written { Table, LongCsv, Nothing };
    const struct {
        const char* name;
        bool csvCommand;
        bool drawn;
        const char* file;
        Written written;
    } cases[] = {
        {"table save, .asc", false, false, "a.asc", Written::Table},
        {"table save, .csv", false, false, "a.csv", Written::LongCsv},
        {"table save, .txt", false, false, "a.txt", Written::Nothing},
        {"CSV save, cyclic, .asc", true, false, "a.asc", Written::Table},
        {"CSV save, drawn, .asc", true, true, "a.asc", Written::Nothing},
        {"CSV save, drawn, .csv", true, true, "a.csv", Written::LongCsv},
        {"CSV save, .dat", true, false, "a.dat", Written::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.file);
        QFile::remove(path);
        EditorWindow* editor = NewEditor(3);
        if (c.drawn)
            editor->DrawDesign(7);
        dialogs.messages.clear();
        dialogs.saveAnswers = {path};
        (c.csvCommand ? SaveCsvAction(editor) : SaveAction(editor))->trigger();
        if (c.written == Written::Nothing) {
            EXPECT_FALSE(QFile::exists(path));
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].caption, "Guardar");
            EXPECT_EQ(editor->Saved(), 0);
            continue;
        }
        EXPECT_TRUE(dialogs.messages.empty());
        // The next F2 writes the same format to the same file, without a dialog.
        ObservationsGrid(editor)->SetValue(2, 2, 4.5);
        SaveAction(editor)->trigger();
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(bytes.find("\t;nr. of columns") != std::string::npos, c.written == Written::Table) << bytes;
        EXPECT_EQ(bytes.rfind("fila,columna,tratamiento,respuesta", 0) == 0, c.written == Written::LongCsv) << bytes;
        EXPECT_EQ(editor->Saved(), 1);
    }
    dialogs.ExpectAllAnswered();
}

TEST_F(EditorDesignTest, TheAnalysisWindowOpensALongCsvWithItsLayout)
{
    const std::string klein = "fila,columna,tratamiento,respuesta\n1,1,1,1\n1,2,2,2\n1,3,3,3\n1,4,4,4\n"
                              "2,1,2,5\n2,2,1,6\n2,3,4,7\n2,4,3,8\n3,1,3,9\n3,2,4,10\n3,3,1,11\n3,4,2,12\n"
                              "4,1,4,13\n4,2,3,14\n4,3,2,15\n4,4,1,16\n";
    const QString path = WriteFile("klein.csv", klein);
    dialogs.openAnswers = {path};
    Named<QAction>("analysisAction")->trigger();
    ASSERT_EQ(WindowsOf<AnalysisWindow>().size(), 1);
    const AnalysisWindow* analysis = WindowsOf<AnalysisWindow>().at(0);
    EXPECT_EQ(analysis->windowTitle(), "Análisis - " + path);
    EXPECT_EQ(analysis->Layout().Rows(), (Rows{{1, 2, 3, 4}, {2, 1, 4, 3}, {3, 4, 1, 2}, {4, 3, 2, 1}}));
    EXPECT_EQ(LayoutGrid(analysis)->Value(2, 2), 1.0);
    EXPECT_EQ(LayoutGrid(analysis)->Table().RowName(2), "Fila 2") << "headed as the data";
    EXPECT_EQ(LayoutGrid(analysis)->Table().ColumnName(4), "Col 4");
    EXPECT_EQ(ObservationsGrid(analysis)->Value(3, 2), 7.0);

    // A table file beside it means the cyclic square.
    dialogs.openAnswers = {WriteFile("t.asc", TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}, 3))};
    Named<QAction>("analysisAction")->trigger();
    ASSERT_EQ(WindowsOf<AnalysisWindow>().size(), 2);
    EXPECT_EQ(WindowsOf<AnalysisWindow>().at(1)->Layout(), TreatmentLayout::Cyclic(3));
}

// The road of a planned experiment: a plan drawn in the editor, the
// observations keyed in, saved as a long CSV, opened again and analysed,
// with every test reporting what latinsquare-cli analyse reports on that file.
TEST_F(EditorDesignTest, APlanKeyedInSavedReopenedAndAnalysedReportsAsTheCli)
{
    EditorWindow* editor = NewEditor(4);
    RandomDesignAction(editor)->trigger();
    const TreatmentLayout plan = RandomLayout(4, SeedShown(editor));
    const double values[4][4] = {{10.1, 12.4, 9.8, 14.2}, {11.7, 10.9, 15.1, 10.4}, {9.2, 13.8, 11.3, 12.6},
                                 {14.9, 10.7, 12.2, 9.9}};
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            Type(ObservationsGrid(editor), i, j, QString::number(values[i - 1][j - 1], 'g', 17));
    const QString path = Path("campo.csv");
    dialogs.saveAnswers = {path};
    SaveCsvAction(editor)->trigger();
    CloseWindow(editor);

    EditorWindow* reopened = OpenInEditor(path);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->Layout());
    EXPECT_EQ(*reopened->Layout(), plan);
    SaveAndAnalyseAction(reopened)->trigger(); // saves the long CSV again, without a dialog
    Settle();
    ASSERT_EQ(WindowsOf<AnalysisWindow>().size(), 1);
    AnalysisWindow* analysis = WindowsOf<AnalysisWindow>().at(0);
    EXPECT_EQ(analysis->Layout(), plan);
    // The reports as the CLI prints them without --p-values.
    PValueBox(analysis)->setChecked(false);
    SummaryBox(analysis)->setChecked(false);

    const auto report = [&](int approach, int test) {
        ApproachGroup(analysis)->Button(approach)->click();
        TestGroup(analysis)->Button(test)->click();
        Analyse(analysis);
        return Report(analysis)->toPlainText().toStdString() + "\n";
    };

    // C at this size compares with null squares that every C test draws
    // from a generator of its own, so the window's report and the tool's agree.
    const std::string c = report(2, 0);
    const CommandOutcome freshC = RunCliProcess({"analyse", path.toStdString(), "--test", "c"});
    ASSERT_EQ(freshC.exitCode, 0) << freshC.err;
    EXPECT_EQ(c, freshC.out);

    struct Choice {
        int approach, test;
        const char* cli;
    };
    for (const Choice choice : {Choice{0, 0, "anova"}, Choice{1, 1, "bennett"}, Choice{1, 0, "zimmerman"},
                                Choice{2, 1, "m"}}) {
        const std::string shown = report(choice.approach, choice.test);
        const auto cli = cli::testing::RunCli({"analyse", path.toStdString(), "--test", choice.cli});
        ASSERT_EQ(cli.code, 0) << cli.err;
        EXPECT_EQ(shown, cli.out) << choice.cli;
    }
    dialogs.ExpectAllAnswered();
}

} // namespace
} // namespace ls::app::testing
