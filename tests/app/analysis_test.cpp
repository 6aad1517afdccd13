/*
 * Drives the analysis window through its own controls and compares what it shows with results
 * worked out separately. A test queues answers for the file dialogs, triggers a menu action, picks
 * an approach, a test and a level, runs the analysis and reads the report pane. Expected reports
 * come from the core statistics functions or from the command-line tool run on the same file, so
 * few report texts are spelled out here. Queued answers must be in place before the action that
 * asks for them. The choice of approach must come before that of the test, because it rebuilds the
 * test list.
 */
#include "app_test_support.h"

#include "../cli/cli_run.h"

#include "app/analysis_window.h"
#include "app/data_grid.h"
#include "app/distribution_window.h"
#include "app/power_window.h"
#include "app/radio_group.h"
#include "core/statistics/anova.h"
#include "core/analysis/evidence.h"
#include "core/text/format.h"
#include "core/statistics/bennett.h"
#include "core/statistics/exact_distribution.h"
#include "core/square/layout.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"
#include "core/statistics/zimmerman.h"
#include "core/files/text_file.h"
#include "core/text/report_lines.h"
#include "system_locale/decimal_separator.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace ls::app::testing {
namespace {

// Fixture shared by the tests below: it opens windows by way of the menu action and the queued
// dialog answer, and holds two small squares as file text.
class AnalysisTest : public AppTest {
public:
    // Most tests compare the report with the tests' own lines, so the blocks
    // "Valores p" and "Resumen" are switched off unless asked for.
    AnalysisWindow* Open(const QString& path, bool showPValues = false)
    {
        // The answer is queued first because the triggered action asks for the file while it runs.
        dialogs.openAnswers.push_back(path);
        Named<QAction>("analysisAction")->trigger();
        const QList<AnalysisWindow*> windows = WindowsOf<AnalysisWindow>();
        // A refused file leaves no window, and nullptr passes that on. This tells a refusal only
        // while no other analysis window is open; otherwise the last of the older ones is
        // returned.
        if (windows.isEmpty())
            return nullptr;
        if (!showPValues) {
            PValueBox(windows.constLast())->setChecked(false);
            SummaryBox(windows.constLast())->setChecked(false);
        }
        return windows.constLast();
    }

    // The approach is clicked first: that click refills the test group and selects the default
    // test of the approach, so a test picked beforehand would be lost. Both numbers count from 0.
    static void Choose(AnalysisWindow* window, int approach, int test)
    {
        ApproachGroup(window)->Button(approach)->click();
        TestGroup(window)->Button(test)->click();
    }

    // Joins with a newline between lines and none after the last, which is the form in which the
    // report pane returns its plain text.
    static QString Joined(const ReportLines& lines)
    {
        QStringList texts;
        for (const std::string& line : lines)
            texts << QString::fromStdString(line);
        return texts.join('\n');
    }

    static inline const std::string kSquare3 =
        TableText({{"12.5", "13", "11.25"}, {"9.75", "14", "10.5"}, {"15.25", "12", "13.5"}}, 3);
    // The 8.5 breaks the run from 1 to 16 on purpose of the arithmetic: with 8 in its place each
    // cell would be exactly a row effect plus a column effect, and the sums of squares for
    // treatments and error would both be 0.
    static inline const std::string kSquare4 =
        TableText({{"1", "2", "3", "4"}, {"5", "6", "7", "8.5"}, {"9", "10", "11", "12"}, {"13", "14", "15", "16"}}, 4);
};

TEST_F(AnalysisTest, OpensOnAFileWithItsStartState)
{
    const QString path = WriteFile("cuatro.asc", kSquare4);
    AnalysisWindow* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Análisis - " + path);
    EXPECT_EQ(ObservationsGrid(window)->NrOfColumns(), 4);
    EXPECT_EQ(ObservationsGrid(window)->NrOfRows(), 4);
    // Model indexes count from 0, so (1, 3) is the second row and fourth column, the 8.5. It is
    // shown with three decimals and the decimal sign of the locale.
    EXPECT_EQ(ObservationsGrid(window)->model()->index(1, 3).data().toString(), QLocale().toString(8.5, 'f', 3));
    EXPECT_EQ(ApproachGroup(window)->Items(), QStringList({"Clásico", "Rangos", "Secuencias"}));
    EXPECT_EQ(ApproachGroup(window)->ItemIndex(), 0);
    EXPECT_EQ(TestGroup(window)->Items(), QStringList({"Prueba F"}));
    EXPECT_EQ(TestGroup(window)->ItemIndex(), 0);
    EXPECT_EQ(Find<QLabel>(window, "levelLabel")->text(), "Nivel de significancia (alfa): 5 %");
    EXPECT_EQ(window->Alpha(), 0.05);
    EXPECT_EQ(Report(window)->toPlainText(), "REPORTE SIN GENERAR");
    // No sequence test has run yet, so there is no exact distribution to open.
    EXPECT_FALSE(Find<QToolButton>(window, "exactButton")->isEnabled());
    EXPECT_EQ(Report(window)->accessibleName(), "Reporte");
    EXPECT_EQ(Report(window)->font().pixelSize(), 12);
    EXPECT_TRUE(QFontInfo(Report(window)->font()).fixedPitch());
    EXPECT_EQ(MenuTitles(), QStringList({"&Archivo", "Aná&lisis", "&Ventana", "Idioma / &Language", "A&yuda"}));
    EXPECT_EQ(Find<QAction>(window, "exportAction")->shortcut(), QKeySequence("Ctrl+E"));
}

TEST_F(AnalysisTest, CancelledOrRefusedFileLeavesNoWindow)
{
    // A cancelled dialog is no error: it must leave neither a window nor a message.
    dialogs.openAnswers = {kCancel};
    Named<QAction>("analysisAction")->trigger();
    EXPECT_TRUE(mainWindow->Children().isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());

    EXPECT_EQ(Open(WriteFile("tabs.asc", "x\r\n3\t;c\r\n3\t;r\r\nTRUE\tTRUE\tTRUE\t;f\r\n")), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Abrir Archivo");
    EXPECT_EQ(dialogs.messages[0].text, "Hay un error en el archivo, o no es un archivo ASCII.");

    // A table that is not square is refused, naming both counts.
    dialogs.messages.clear();
    // The header gives 3 in its ;c line and 1 in its ;r line, and the message repeats them as 1
    // row and 3 columns. The messages were cleared above, so entry 0 belongs to this file.
    EXPECT_EQ(Open(WriteFile("wide.asc", "x\r\n3\t;c\r\n1\t;r\r\nFALSE FALSE FALSE\t;f\r\n1\t2\t3\r\n")), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Abrir Archivo");
    EXPECT_EQ(dialogs.messages[0].text,
              "La tabla del archivo tiene 1 filas y 3 columnas: un cuadrado latino tiene tantas filas como columnas.");
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
}

TEST_F(AnalysisTest, ApproachChoosesTheTestsAndTheScrollBarTheLevel)
{
    AnalysisWindow* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    ApproachGroup(window)->Button(1)->click();
    EXPECT_EQ(TestGroup(window)->Items(), QStringList({"Zimmerman (F)", "Bennett (Chi-2)"}));
    // The default test is not simply the first one: this approach starts on its second item, the
    // other two on item 0.
    EXPECT_EQ(TestGroup(window)->ItemIndex(), 1);
    ApproachGroup(window)->Button(2)->click();
    EXPECT_EQ(TestGroup(window)->Items(), QStringList({"Prueba C (Exacta -> Normal)", "Prueba M (Exacta -> F)"}));
    EXPECT_EQ(TestGroup(window)->ItemIndex(), 0);
    ApproachGroup(window)->Button(0)->click();
    EXPECT_EQ(TestGroup(window)->Items(), QStringList({"Prueba F"}));
    EXPECT_EQ(TestGroup(window)->title(), "Prueba");

    // The bar's value is a position in a list of levels, not a percentage: 0 stands for 0.1 %, 5
    // for 5 %, 6 for 10 % and 8 for 20 %.
    Find<QScrollBar>(window, "levelBar")->setValue(6);
    EXPECT_EQ(Find<QLabel>(window, "levelLabel")->text(), "Nivel de significancia (alfa): 10 %");
    EXPECT_EQ(window->Alpha(), 0.1);
    // Builds the column heading that carries the level, such as F(0.1), with the decimal sign of
    // the report. The closing bracket keeps a longer number that begins alike from matching.
    const auto heading = [](double alpha) {
        return QString::fromStdString("F(" + FloatToStr(alpha, ReportDecimalSeparator()) + ")");
    };
    Analyse(window);
    EXPECT_TRUE(Report(window)->toPlainText().contains(heading(0.1)));
    Find<QScrollBar>(window, "levelBar")->setValue(0);
    EXPECT_EQ(window->Alpha(), 0.001);
    // The label gives the level in percent, so an alpha of 0.001 reads as 0.1, written with the
    // locale's decimal sign.
    EXPECT_EQ(Find<QLabel>(window, "levelLabel")->text(), "Nivel de significancia (alfa): " + QLocale().toString(0.1) + " %");
    Analyse(window);
    EXPECT_TRUE(Report(window)->toPlainText().contains(heading(0.001)));
}

// However the approach changes (a screen reader's toggle action, the program,
// the keyboard), the test list follows it and "Analizar" runs what a click
// on the same approach would run.
TEST_F(AnalysisTest, TestListFollowsTheApproachHoweverItIsChosen)
{
    using Choice = std::function<void(RadioGroup*, int)>;
    // Goes through the accessibility interface instead of sending a mouse or key event. A failed
    // ASSERT leaves only this lambda, not the test; the later check of the group's index then
    // stops the test if the choice did not take effect.
    const auto toggleAction = [](RadioGroup* group, int item) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(group->Button(item));
        ASSERT_TRUE(button && button->actionInterface());
        EXPECT_EQ(button->role(), QAccessible::RadioButton) << "a radio button, not a check box, to a screen reader";
        button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    const auto setChecked = [](RadioGroup* group, int item) { group->Button(item)->setChecked(true); };
    // One key press moves the choice by one item, so this way reaches only a neighbour of the
    // current item. The focus is set on the checked button because the key acts from there.
    const auto arrowKey = [](RadioGroup* group, int item) {
        QRadioButton* from = group->Button(group->ItemIndex());
        from->setFocus();
        QTest::keyClick(from, item > group->ItemIndex() ? Qt::Key_Down : Qt::Key_Up);
    };
    const struct {
        const char* name;
        Choice choose;
    } ways[] = {{"accessibility toggle", toggleAction}, {"setChecked", setChecked}, {"arrow key", arrowKey}};

    const QString path = WriteFile("tres.asc", kSquare3);
    // Two windows on the same file: one is always driven by clicks and serves as the yardstick for
    // the other.
    AnalysisWindow* byClick = Open(path);
    AnalysisWindow* window = Open(path);
    ASSERT_TRUE(byClick && window);
    for (const auto& way : ways) {
        // Neighbouring entries differ by 1, as the arrow key needs, starting from approach 0. The
        // list also ends on 0, so the next way starts from the same state.
        for (const int approach : {1, 2, 1, 0}) {
            SCOPED_TRACE(std::string(way.name) + ", approach " + std::to_string(approach));
            way.choose(ApproachGroup(window), approach);
            ApproachGroup(byClick)->Button(approach)->click();
            // Stops here if the approach was not taken over, since comparing test lists and
            // reports would then say nothing about the way being tried.
            ASSERT_EQ(ApproachGroup(window)->ItemIndex(), approach);
            EXPECT_EQ(TestGroup(window)->Items(), TestGroup(byClick)->Items());
            EXPECT_EQ(TestGroup(window)->ItemIndex(), TestGroup(byClick)->ItemIndex());
            Analyse(window);
            Analyse(byClick);
            EXPECT_EQ(Report(window)->toPlainText(), Report(byClick)->toPlainText());
        }
    }

    // A click on the approach already chosen still chooses its default test.
    Choose(window, 1, 0);
    // The approach is checked already, and a click on a checked radio button of an exclusive group
    // emits clicked but not toggled. A window that listened to toggled alone would leave the test
    // on item 0.
    ApproachGroup(window)->Button(1)->click();
    EXPECT_EQ(TestGroup(window)->ItemIndex(), 1);
}

// The options keep their width whichever approach is chosen, and in a window
// of tile size every radio button shows whole, none over another.
TEST_F(AnalysisTest, OptionsKeepTheirWidthAndTheirButtonsShowWholeAtTileSize)
{
    AnalysisWindow* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    // The frame is put in its normal state first, so that the size set next is the one it has on
    // screen and not one kept for when it is restored.
    frame->showNormal();
    frame->resize(426, 310);
    Settle();
    const QGroupBox* options = qobject_cast<QGroupBox*>(ApproachGroup(window)->parentWidget());
    ASSERT_NE(options, nullptr);
    const int width = options->width();
    EXPECT_GE(width, 198);
    // The test group holds 2, 2, 1 and 2 items in turn, so the width is checked when the list
    // shrinks and when it grows again.
    for (const int approach : {2, 1, 0, 2}) {
        SCOPED_TRACE(approach);
        ApproachGroup(window)->Button(approach)->click();
        // New items ask the group, the options and the scrolled area in turn to lay out anew.
        for (int k = 0; k < 4; ++k)
            Settle();
        EXPECT_EQ(options->width(), width);
        for (const RadioGroup* group : {ApproachGroup(window), TestGroup(window)}) {
            // A widget's geometry is given in the coordinates of its parent, so it can be compared
            // directly with the contents rectangle of the box that holds it.
            EXPECT_TRUE(options->contentsRect().contains(group->geometry()));
            QRect above;
            for (int k = 0; k < group->Items().size(); ++k) {
                const QRadioButton* button = group->Button(k);
                SCOPED_TRACE(button->text().toStdString());
                EXPECT_GE(button->height(), button->sizeHint().height());
                EXPECT_GE(button->width(), button->sizeHint().width());
                EXPECT_TRUE(group->contentsRect().contains(button->geometry()));
                // The rectangle starts out null and a null rectangle intersects nothing, so the
                // first button passes. Each later button is compared with the one just before it.
                EXPECT_FALSE(button->geometry().intersects(above));
                above = button->geometry();
            }
        }
    }
}

TEST_F(AnalysisTest, EachTestWritesItsReportAndSetsVerExacta)
{
    // One run of one test: which square and which buttons to use, the core test whose report must
    // appear, and the state of the exact distribution afterwards.
    struct Case {
        const char* name;
        int approach;
        int item;
        bool square3;
        TestKind test;
        bool exact;
        // What ExactKind gives after the run. It names the last sequence test that ran in that
        // window, which need not be the test of this row.
        const char* kind;
    };
    // The order matters, because each window keeps its exact fields from row to row. The 3 x 3
    // window shows an empty kind until C runs; in the last row the classical test switches the
    // button off, yet the kind stays "m" from the run before.
    const Case cases[] = {
        {"classical", 0, 0, true, TestKind::Anova, false, ""},
        {"Zimmerman", 1, 0, true, TestKind::Zimmerman, false, ""},
        {"Bennett", 1, 1, true, TestKind::Bennett, false, ""},
        {"C, 3 x 3", 2, 0, true, TestKind::C, true, "c"},
        {"M, 3 x 3", 2, 1, true, TestKind::M, true, "m"},
        {"M, 4 x 4", 2, 1, false, TestKind::M, true, "m"},
        {"classical, 4 x 4", 0, 0, false, TestKind::Anova, false, "m"},
    };
    AnalysisWindow* three = Open(WriteFile("tres.asc", kSquare3));
    AnalysisWindow* four = Open(WriteFile("cuatro.asc", kSquare4));
    ASSERT_TRUE(three && four);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisWindow* window = c.square3 ? three : four;
        Choose(window, c.approach, c.item);
        Analyse(window);
        const int n = c.square3 ? 3 : 4;
        // The observations are taken from the grid and not from the file text, so the expected
        // report rests on the very numbers the window holds.
        const LatinSquareSample sample(n, ObservationsGrid(window)->Table().Values());
        // The expected run gets the same cache folder as the window, so that both find the same
        // exact tables for size 4.
        EXPECT_EQ(Report(window)->toPlainText(),
                  Joined(RunTest(c.test, sample, TreatmentLayout::Cyclic(n), 0.05, ReportDecimalSeparator(),
                                 UserCacheFolder())
                             .report));
        EXPECT_EQ(Find<QToolButton>(window, "exactButton")->isEnabled(), c.exact);
        EXPECT_EQ(window->ExactKind(), c.kind);
        EXPECT_EQ(mainWindow->StatusText(), "Análisis completo. Puede realizar otro o guardar los resultados.");
    }
    // The exact fields stay from the last sequence test that computed them;
    // for 4 x 4 the table of every sequence (here the test's made-up cache).
    EXPECT_EQ(four->ExactCount(), SeededExactTables().m.Distribution().K());
    EXPECT_TRUE(four->ExactTitle().endsWith("4x4"));
    // For size 3 the distribution is computed here directly, without the seeded tables used for
    // size 4.
    EXPECT_EQ(three->ExactCount(), MergedExactDistribution(SequenceM, 3).K());
    // A sample built from the size alone is enough, as only the title of the result is used. The
    // comparison holds only while the title depends neither on the observations nor on the decimal
    // sign.
    EXPECT_EQ(three->ExactTitle(), QString::fromStdString(MTest(LatinSquareSample(3), TreatmentLayout::Cyclic(3), 0.05, '.').title));
}

TEST_F(AnalysisTest, UsesTheGridAsItStandsAndRefusesUnusableSizes)
{
    AnalysisWindow* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    // Changes the first cell from 12.5 to 100 in the grid only; the file keeps its old value. The
    // report must match the edited sample below, which it could not do if the window read the file
    // again.
    ObservationsGrid(window)->SetValue(1, 1, 100.0);
    Analyse(window);
    LatinSquareSample edited = SampleFromRows({{100, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}});
    EXPECT_EQ(Report(window)->toPlainText(), Joined(ClassicalAnova(edited, TreatmentLayout::Cyclic(3), 0.05, ReportDecimalSeparator())));

    NumericTable wide(101, 1);
    const QString widePath = WriteFile("ancho.asc", TableFileText(wide, "ancho.asc"));
    struct Case {
        std::string file;
        QString message;
    };
    // The two sizes lie just outside the accepted range of 3 to 100: 2 is one too few and 101 one
    // too many. Both files do open; the refusal comes only with the analysis and takes the place
    // of the report.
    const Case cases[] = {
        {TableText({{"1", "2"}, {"3", "4"}}, 2), "El cuadrado debe tener al menos 3 columnas para analizarse."},
        {ReadFile(widePath), "El cuadrado es demasiado grande para analizarse (máximo 100 columnas)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        AnalysisWindow* refused = Open(WriteFile("size.asc", c.file));
        ASSERT_NE(refused, nullptr);
        // The sequence approach is the one that enables the exact button, so the check below shows
        // that a refused analysis leaves it disabled.
        ApproachGroup(refused)->Button(2)->click();
        Analyse(refused);
        EXPECT_EQ(Report(refused)->toPlainText(), c.message);
        EXPECT_FALSE(Find<QToolButton>(refused, "exactButton")->isEnabled());
    }
}

TEST_F(AnalysisTest, ExportWritesThePaneAsText)
{
    AnalysisWindow* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    const QString path = Path("reporte.txt");
    // One answer for each of the next two exports: the first writes the file, the second is
    // cancelled.
    dialogs.saveAnswers = {path, kCancel};
    Find<QAction>(window, "exportAction")->trigger();
    // The placeholder is exported like a report. The file also carries provenance, which is taken
    // out before comparing, and its lines end in CR LF.
    EXPECT_EQ(WithoutProvenance(ReadFile(path)), "REPORTE SIN GENERAR\r\n");
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs.saveDialogs[0].fileName, "reporte.txt");
    EXPECT_EQ(dialogs.saveDialogs[0].filter, "Archivo de Texto (*.txt)|*.txt|Página HTML (*.html)|*.html");
    EXPECT_TRUE(dialogs.saveDialogs[0].confirmOverwrite);

    const std::string written = ReadFile(path);
    Find<QAction>(window, "exportAction")->trigger();
    EXPECT_EQ(ReadFile(path), written) << "cancelled: nothing written";

    Choose(window, 1, 1);
    Analyse(window);
    const LatinSquareSample sample(3, ObservationsGrid(window)->Table().Values());
    dialogs.saveAnswers = {path};
    Find<QAction>(window, "exportAction")->trigger();
    EXPECT_EQ(WithoutProvenance(ReadFile(path)),
              TextFileBytes(BennettTest(sample, TreatmentLayout::Cyclic(3), 0.05, ReportDecimalSeparator())));

    // The folder does not exist, so the file cannot be created. The export must say so in one
    // message and leave the report in the pane as it was.
    const QString unwritable = Path("no-folder/r.txt");
    const QString before = Report(window)->toPlainText();
    dialogs.saveAnswers = {unwritable};
    Find<QAction>(window, "exportAction")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("No se puede crear el archivo «%1»: No existe el archivo o el directorio").arg(unwritable));
    EXPECT_EQ(Report(window)->toPlainText(), before);
}

TEST_F(AnalysisTest, VerExactaOpensIndependentGraphWindows)
{
    AnalysisWindow* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    Choose(window, 2, 0);
    Analyse(window);
    ASSERT_TRUE(Find<QToolButton>(window, "exactButton")->isEnabled());
    Find<QToolButton>(window, "exactButton")->click();
    // A second click opens another window instead of raising the first.
    Find<QToolButton>(window, "exactButton")->click();
    QList<DistributionWindow*> graphs = WindowsOf<DistributionWindow>();
    ASSERT_EQ(graphs.size(), 2);
    EXPECT_NE(graphs[0], graphs[1]);
    EXPECT_EQ(graphs[0]->windowTitle(), window->ExactTitle());
    EXPECT_TRUE(window->ExactTitle().endsWith("3x3"));

    // Closes the surrounding subwindow, since the analysis window is only its content. Settle then
    // lets pending events run before the windows are listed again.
    window->parentWidget()->close();
    Settle();
    EXPECT_EQ(mainWindow->StatusText(), "Listo.");
    EXPECT_TRUE(WindowsOf<AnalysisWindow>().isEmpty());
    graphs = WindowsOf<DistributionWindow>();
    ASSERT_EQ(graphs.size(), 2);
    // The first graph bears the plain title, and the second the same title with a number added.
    EXPECT_EQ(graphs[1]->windowTitle(),
              QString::fromStdString(CTest(LatinSquareSample(3), TreatmentLayout::Cyclic(3), 0.05, '.').title) +
                  " (2)")
        << "numbered, so the Ventana menu tells the two apart";
}

TEST_F(AnalysisTest, PartialReadIsReportedAndTheWindowWorksOnWhatWasRead)
{
    // The comma in 8,5 makes the value unreadable, as numbers in the file take a decimal point.
    // Unlike a refused file, this one still opens a window, with a warning in place of an error.
    AnalysisWindow* window =
        Open(WriteFile("parcial.asc", TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8,5", "9"}}, 3)));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(dialogs.messages[0].text, "El archivo se leyó sólo en parte: valor no válido en la fila 3, columna 2 "
                                        "(línea 8 del archivo). Las celdas siguientes no se leyeron y quedan como parcelas perdidas.");
    // Value takes the column first and then the row, so (1, 3) is the 7 at the start of the last
    // row, the last cell read before the bad one.
    EXPECT_EQ(ObservationsGrid(window)->Value(1, 3), 7.0);
    // The unread cells hold no observation: lost plots, not 0.
    EXPECT_TRUE(std::isnan(ObservationsGrid(window)->Value(2, 3)));
    // The 9 in this cell is well formed, but reading stopped at the cell before it, so it is
    // missing too.
    EXPECT_TRUE(std::isnan(ObservationsGrid(window)->Value(3, 3)));
}

TEST_F(AnalysisTest, PValueBlockIsOnByDefaultRememberedAndExported)
{
    // Makes a new settings object at each call. It is destroyed at the end of the statement, which
    // writes its changes out, and the next call reads what is stored at that moment.
    const auto settings = [] { return std::make_unique<QSettings>(kSettingsName, kSettingsName); };
    // Removes a value left from earlier, so that the window has to fall back on its default.
    settings()->remove(QStringLiteral("analisis/mostrarValoresP"));
    // Opened with true, so that the helper leaves the box as the window itself set it.
    AnalysisWindow* window = Open(WriteFile("tres.asc", kSquare3), true);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(PValueBox(window)->isChecked());
    EXPECT_EQ(PValueBox(window)->text(), "Mostrar valores p");

    const LatinSquareSample sample(3, ObservationsGrid(window)->Table().Values());
    const TreatmentLayout layout = TreatmentLayout::Cyclic(3);
    const char separator = ReportDecimalSeparator();
    Choose(window, 1, 1);
    Analyse(window);
    TestEvidence evidence = RunTest(TestKind::Bennett, sample, layout, 0.05, separator);
    AddPValues(evidence, sample, layout, "");
    // This is a copy: the blank line and the block are added to it alone, and evidence.report
    // stays the bare report that is needed again once the box is switched off.
    ReportLines expected = evidence.report;
    expected.push_back("");
    for (const std::string& line : PValueBlock(evidence, separator))
        expected.push_back(line);
    EXPECT_EQ(Report(window)->toPlainText(), Joined(expected));

    // What the window shows is what the export writes.
    const QString path = Path("reporte.txt");
    dialogs.saveAnswers = {path};
    Find<QAction>(window, "exportAction")->trigger();
    EXPECT_EQ(WithoutProvenance(ReadFile(path)), TextFileBytes(expected));

    // Switched off: the report alone, byte for byte; and the next window
    // starts as the user left the box.
    PValueBox(window)->click();
    Analyse(window);
    EXPECT_EQ(Report(window)->toPlainText(), Joined(evidence.report));
    EXPECT_FALSE(settings()->value(QStringLiteral("analisis/mostrarValoresP")).toBool());
    AnalysisWindow* next = Open(WriteFile("otro.asc", kSquare3), true);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(PValueBox(next)->isChecked());
    // A click turns the box on again, which checks that the setting is stored in both directions.
    PValueBox(next)->click();
    EXPECT_TRUE(settings()->value(QStringLiteral("analisis/mostrarValoresP")).toBool());
}

TEST_F(AnalysisTest, SizeFourSequenceTestsShowTheExactTableAndItsPValue)
{
    AnalysisWindow* window = Open(WriteFile("cuatro.asc", kSquare4), true);
    ASSERT_NE(window, nullptr);
    Choose(window, 2, 0);
    Analyse(window);
    ASSERT_TRUE(Find<QToolButton>(window, "exactButton")->isEnabled());
    // Compares with the seeded table for C, so the window must have taken the table from the cache
    // and not fallen back on an approximation.
    EXPECT_EQ(window->ExactTable().value, SeededExactTables().c.Distribution().value);
    // The report decides on the exact table, and the block gives its p-value.
    const QString report = Report(window)->toPlainText();
    EXPECT_TRUE(report.contains("Se calculó la distribución exacta para C."));
    EXPECT_TRUE(report.contains("Prueba, distribución exacta de C: p = ")) << report.toStdString();
    Find<QToolButton>(window, "exactButton")->click();
    const QList<DistributionWindow*> graphs = WindowsOf<DistributionWindow>();
    ASSERT_EQ(graphs.size(), 1);
    EXPECT_EQ(graphs[0]->windowTitle(), "Distribución exacta de C para cuadrados de 4x4");
}

// The level shown is what the keys move: Right and Up raise it, Left and
// Down lower it, as the figure reads (a scroll bar's own keys run the
// other way for Up and Down).
TEST_F(AnalysisTest, LevelKeysMoveTheFigureTheWayTheyPoint)
{
    AnalysisWindow* window = Open(WriteFile("tres.asc", kSquare3));
    const struct {
        const char* name;
        Qt::Key key;
        const char* level;
        double alpha;
    } keys[] = {{"Right", Qt::Key_Right, "10 %", 0.1},   {"Up", Qt::Key_Up, "10 %", 0.1},
                {"Left", Qt::Key_Left, "2,5 %", 0.025},  {"Down", Qt::Key_Down, "2,5 %", 0.025},
                {"PageUp", Qt::Key_PageUp, "10 %", 0.1}, {"PageDown", Qt::Key_PageDown, "2,5 %", 0.025}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        // Every key starts again from 5 %, so the result of one does not carry over to the next.
        Find<QScrollBar>(window, "levelBar")->setValue(5);
        ASSERT_EQ(window->Alpha(), 0.05);
        Find<QScrollBar>(window, "levelBar")->setFocus();
        QTest::keyClick(Find<QScrollBar>(window, "levelBar"), k.key);
        // The table writes its levels with a comma, which is replaced by the decimal sign of the
        // locale in use.
        EXPECT_EQ(Find<QLabel>(window, "levelLabel")->text(),
                  QStringLiteral("Nivel de significancia (alfa): ") + QString(k.level).replace(',', QLocale().decimalPoint()));
        EXPECT_DOUBLE_EQ(window->Alpha(), k.alpha);
    }
}

// New test buttons take the place of the old ones in the tab order: a
// keyboard user reaches them before the report, not after it.
TEST_F(AnalysisTest, AfterAnApproachIsChosenTabReachesTheTestsBeforeTheReport)
{
    AnalysisWindow* window = Open(WriteFile("tres.asc", kSquare3));
    for (const int approach : {1, 2, 0}) {
        SCOPED_TRACE(approach);
        ApproachGroup(window)->Button(approach)->click();
        QList<QWidget*> chain;
        // The focus chain is a ring, so the walk ends when it meets a widget already listed.
        // Positions in the list therefore count from the first approach button.
        for (QWidget* widget = ApproachGroup(window)->Button(0); !chain.contains(widget);
             widget = widget->nextInFocusChain())
            chain << widget;
        const qsizetype test = chain.indexOf(TestGroup(window)->Button(0));
        // A button missing from the chain would give -1, which would pass the comparison below, so
        // that case is ruled out first.
        ASSERT_GE(test, 0);
        EXPECT_LT(test, chain.indexOf(Find<QScrollBar>(window, "levelBar")));
        EXPECT_LT(chain.indexOf(Find<QScrollBar>(window, "levelBar")), chain.indexOf(Report(window)));
    }
}

// The report shown follows "Mostrar valores p" at once, without "Analizar".
TEST_F(AnalysisTest, ThePValueBoxRefreshesTheReportShown)
{
    AnalysisWindow* window = Open(WriteFile("tres.asc", kSquare3));
    PValueBox(window)->setChecked(true);
    // With no analysis run, the box has nothing to refresh and the placeholder must stay.
    EXPECT_EQ(Report(window)->toPlainText(), "REPORTE SIN GENERAR") << "nothing analysed yet";
    PValueBox(window)->setChecked(false);
    Analyse(window);
    const QString without = Report(window)->toPlainText();
    ASSERT_FALSE(without.contains("Valores p"));
    // The change is passed as a function, so that the wait covers the analysis which the change
    // itself starts.
    WaitForAnalysis(window, [window] { PValueBox(window)->setChecked(true); });
    // The block is added after the report, so the old text must remain unchanged as its beginning.
    EXPECT_TRUE(Report(window)->toPlainText().startsWith(without));
    EXPECT_TRUE(Report(window)->toPlainText().contains("Valores p"));
    WaitForAnalysis(window, [window] { PValueBox(window)->setChecked(false); });
    EXPECT_EQ(Report(window)->toPlainText(), without);
}

// Alpha is set as users state it, and the report shown follows it at once:
// at each level it is the tool's report at that --alpha, and so is what
// "Exportar" writes. "Mostrar resumen" refreshes it the same way.
TEST_F(AnalysisTest, AlphaAsUsersSayItGivesTheToolsReportAndTheExportHoldsIt)
{
    const QString data = WriteFile("cuatro.asc", kSquare4);
    AnalysisWindow* window = Open(data);
    ASSERT_NE(window, nullptr);
    const struct {
        int position;
        const char* shown;
        const char* cliAlpha;
    } levels[] = {{5, "5 %", "0.05"}, {0, "0,1 %", "0.001"}, {2, "1 %", "0.01"}, {8, "20 %", "0.2"}};
    const QString exported = Path("reporte.txt");
    for (const auto& level : levels) {
        SCOPED_TRACE(level.shown);
        // Setting the bar to the value it already has emits no signal, so no analysis would start
        // to wait for. This happens in the first round, at position 5, where there is no report to
        // refresh yet either.
        if (level.position == Find<QScrollBar>(window, "levelBar")->value())
            Analyse(window);
        else
            WaitForAnalysis(window, [&] { Find<QScrollBar>(window, "levelBar")->setValue(level.position); });
        EXPECT_EQ(Find<QLabel>(window, "levelLabel")->text(), "Nivel de significancia (alfa): " +
                                                    QString(level.shown).replace(',', QLocale().decimalPoint()));
        const auto cli = cli::testing::RunCli({"analyse", data.toStdString(), "--test", "anova", "--alpha", level.cliAlpha});
        ASSERT_EQ(cli.code, 0) << cli.err;
        // The tool ends its last line with a newline and the pane's text has none, so one is
        // added.
        const std::string shown = Report(window)->toPlainText().toStdString() + "\n";
        EXPECT_EQ(shown, cli.out);
        EXPECT_EQ(Report(window)->textCursor().position(), 0) << "shown from its top";

        dialogs.saveAnswers = {exported};
        Find<QAction>(window, "exportAction")->trigger();
        std::vector<std::string> lines;
        // Cuts the output at each newline and keeps empty lines: "a", an empty line and "b" give
        // three entries. Text after the last newline would be dropped, but the output ends with
        // one.
        for (std::size_t from = 0, to; (to = cli.out.find('\n', from)) != std::string::npos; from = to + 1)
            lines.push_back(cli.out.substr(from, to - from));
        EXPECT_EQ(WithoutProvenance(ReadFile(exported)), TextFileBytes(lines));
    }

    WaitForAnalysis(window, [window] { SummaryBox(window)->setChecked(true); });
    EXPECT_TRUE(Report(window)->toPlainText().contains("Resumen"));
    // The loop above left the bar at position 8, so the tool is given 0.2 to match.
    const auto summary = cli::testing::RunCli({"analyse", data.toStdString(), "--test", "anova", "--alpha", "0.2", "--summary"});
    ASSERT_EQ(summary.code, 0) << summary.err;
    EXPECT_EQ(Report(window)->toPlainText().toStdString() + "\n", summary.out);
    // Fails if an answer queued for a dialog was not used, which would mean that a dialog expected
    // here did not appear.
    dialogs.ExpectAllAnswered();
}

// The analysis report and the power log take no typing, and Tab moves on
// from them to the next control.
TEST_F(AnalysisTest, ReportsAreReadOnlyAndTabLeavesThem)
{
    AnalysisWindow* analysis = Open(WriteFile("tres.asc", kSquare3));
    Named<QAction>("powerAction")->trigger();
    PowerWindow* power = WindowsOf<PowerWindow>().constLast();
    const struct {
        const char* name;
        ChildWindow* window;
        QPlainTextEdit* pane;
    } panes[] = {{"report", analysis, Report(analysis)}, {"power log", power, power->Log()}};
    for (const auto& p : panes) {
        SCOPED_TRACE(p.name);
        // A widget reports the focus only while its window is active, so each window is activated
        // before its pane is tried.
        Activate(p.window);
        // Read-only applies to the user's input, not to the program, so a known text can be put in
        // for the keys to leave alone.
        p.pane->setPlainText(QStringLiteral("línea"));
        p.pane->setFocus();
        // Without the focus at the start, the last check of this loop would pass even if Tab did
        // nothing.
        ASSERT_TRUE(p.pane->hasFocus());
        QTest::keyClicks(p.pane, QStringLiteral("xy"));
        QTest::keyClick(p.pane, Qt::Key_Delete);
        EXPECT_EQ(p.pane->toPlainText(), "línea");
        QTest::keyClick(p.pane, Qt::Key_Tab);
        EXPECT_EQ(p.pane->toPlainText(), "línea");
        EXPECT_FALSE(p.pane->hasFocus()) << "Tab moves on";
    }
}

} // namespace
} // namespace ls::app::testing
