#include "app_test_support.h"

#include "app/ntabed.h"
#include "app/tgrafica.h"
#include "app/radio_group.h"
#include "app/tanalisis.h"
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

class AnalysisTest : public AppTest {
public:
    // Most tests compare the report with the tests' own lines, so the block
    // "Valores p" is switched off unless asked for.
    TAnalisis* Open(const QString& path, bool showPValues = false)
    {
        dialogs.openAnswers.push_back(path);
        principal->AnlisisdeDatos1->trigger();
        const QList<TAnalisis*> windows = WindowsOf<TAnalisis>();
        if (windows.isEmpty())
            return nullptr;
        if (!showPValues)
            windows.constLast()->MostrarValoresP->setChecked(false);
        return windows.constLast();
    }

    static void Choose(TAnalisis* window, int approach, int test)
    {
        window->RadioGroup1->Button(approach)->click();
        window->RadioGroup2->Button(test)->click();
    }

    static QString Joined(const ReportLines& lines)
    {
        QStringList texts;
        for (const std::string& line : lines)
            texts << QString::fromStdString(line);
        return texts.join('\n');
    }

    static inline const std::string kSquare3 =
        TableText({{"12.5", "13", "11.25"}, {"9.75", "14", "10.5"}, {"15.25", "12", "13.5"}}, 3);
    static inline const std::string kSquare4 =
        TableText({{"1", "2", "3", "4"}, {"5", "6", "7", "8.5"}, {"9", "10", "11", "12"}, {"13", "14", "15", "16"}}, 4);
};

TEST_F(AnalysisTest, OpensOnAFileWithItsStartState)
{
    const QString path = WriteFile("cuatro.asc", kSquare4);
    TAnalisis* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Análisis - " + path);
    EXPECT_EQ(window->Datos->NrOfColumns(), 4);
    EXPECT_EQ(window->Datos->NrOfRows(), 4);
    EXPECT_EQ(window->Datos->model()->index(1, 3).data().toString(), QLocale().toString(8.5, 'f', 3));
    EXPECT_EQ(window->RadioGroup1->Items(), QStringList({"Clásico", "Rangos", "Secuencias"}));
    EXPECT_EQ(window->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(window->RadioGroup2->Items(), QStringList({"Prueba F"}));
    EXPECT_EQ(window->RadioGroup2->ItemIndex(), 0);
    EXPECT_EQ(window->LabelConf->text(), "Nivel de Significancia: 95%");
    EXPECT_EQ(window->Alpha(), 0.05);
    EXPECT_EQ(window->Reporte->toPlainText(), "REPORTE SIN GENERAR");
    EXPECT_FALSE(window->ve->isEnabled());
    EXPECT_EQ(window->Reporte->accessibleName(), "Reporte");
    EXPECT_EQ(window->Reporte->font().pixelSize(), 12);
    EXPECT_TRUE(QFontInfo(window->Reporte->font()).fixedPitch());
    EXPECT_EQ(MenuTitles(), QStringList({"&Archivo", "Aná&lisis", "&Ventana", "A&yuda"}));
    EXPECT_EQ(window->Exportar1->shortcut(), QKeySequence("Ctrl+E"));
}

TEST_F(AnalysisTest, CancelledOrRefusedFileLeavesNoWindow)
{
    dialogs.openAnswers = {kCancel};
    principal->AnlisisdeDatos1->trigger();
    EXPECT_TRUE(principal->Children().isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());

    EXPECT_EQ(Open(WriteFile("tabs.asc", "x\r\n3\t;c\r\n3\t;r\r\nTRUE\tTRUE\tTRUE\t;f\r\n")), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Abrir Archivo");
    EXPECT_EQ(dialogs.messages[0].text, "Hay un error en el archivo, o no es un archivo ASCII.");
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Critical);
}

TEST_F(AnalysisTest, ApproachChoosesTheTestsAndTheScrollBarTheLevel)
{
    TAnalisis* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    window->RadioGroup1->Button(1)->click();
    EXPECT_EQ(window->RadioGroup2->Items(), QStringList({"Zimmerman (F)", "Bennett (Chi-2)"}));
    EXPECT_EQ(window->RadioGroup2->ItemIndex(), 1);
    window->RadioGroup1->Button(2)->click();
    EXPECT_EQ(window->RadioGroup2->Items(), QStringList({"Prueba C (Exacta -> Normal)", "Prueba M (Exacta -> F)"}));
    EXPECT_EQ(window->RadioGroup2->ItemIndex(), 0);
    window->RadioGroup1->Button(0)->click();
    EXPECT_EQ(window->RadioGroup2->Items(), QStringList({"Prueba F"}));
    EXPECT_EQ(window->RadioGroup2->title(), "Prueba");

    window->ScrollBar1->setValue(90);
    EXPECT_EQ(window->LabelConf->text(), "Nivel de Significancia: 90%");
    EXPECT_EQ(window->Alpha(), 0.1);
    const auto heading = [](double alpha) {
        return QString::fromStdString("F(" + FloatToStr(alpha, ReportDecimalSeparator()) + ")");
    };
    window->SpeedButton1->click();
    EXPECT_TRUE(window->Reporte->toPlainText().contains(heading(0.1)));
    window->ScrollBar1->setValue(1);
    EXPECT_EQ(window->Alpha(), 0.99);
    EXPECT_EQ(window->LabelConf->text(), "Nivel de Significancia: 1%");
    window->SpeedButton1->click();
    EXPECT_TRUE(window->Reporte->toPlainText().contains(heading(0.99)));
}

// However the approach changes (a screen reader's toggle action, the program,
// the keyboard), the test list follows it and "Analizar" runs what a click
// on the same approach would run.
TEST_F(AnalysisTest, TestListFollowsTheApproachHoweverItIsChosen)
{
    using Choice = std::function<void(RadioGroup*, int)>;
    const auto toggleAction = [](RadioGroup* group, int item) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(group->Button(item));
        ASSERT_TRUE(button && button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    const auto setChecked = [](RadioGroup* group, int item) { group->Button(item)->setChecked(true); };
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
    TAnalisis* byClick = Open(path);
    TAnalisis* window = Open(path);
    ASSERT_TRUE(byClick && window);
    for (const auto& way : ways) {
        for (const int approach : {1, 2, 1, 0}) {
            SCOPED_TRACE(std::string(way.name) + ", approach " + std::to_string(approach));
            way.choose(window->RadioGroup1, approach);
            byClick->RadioGroup1->Button(approach)->click();
            ASSERT_EQ(window->RadioGroup1->ItemIndex(), approach);
            EXPECT_EQ(window->RadioGroup2->Items(), byClick->RadioGroup2->Items());
            EXPECT_EQ(window->RadioGroup2->ItemIndex(), byClick->RadioGroup2->ItemIndex());
            window->SpeedButton1->click();
            byClick->SpeedButton1->click();
            EXPECT_EQ(window->Reporte->toPlainText(), byClick->Reporte->toPlainText());
        }
    }

    // A click on the approach already chosen still chooses its default test.
    Choose(window, 1, 0);
    window->RadioGroup1->Button(1)->click();
    EXPECT_EQ(window->RadioGroup2->ItemIndex(), 1);
}

// The options keep their width whichever approach is chosen, and in a window
// of tile size every radio button shows whole, none over another.
TEST_F(AnalysisTest, OptionsKeepTheirWidthAndTheirButtonsShowWholeAtTileSize)
{
    TAnalisis* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showNormal();
    frame->resize(426, 310);
    Settle();
    const QGroupBox* options = qobject_cast<QGroupBox*>(window->RadioGroup1->parentWidget());
    ASSERT_NE(options, nullptr);
    const int width = options->width();
    EXPECT_GE(width, 198);
    for (const int approach : {2, 1, 0, 2}) {
        SCOPED_TRACE(approach);
        window->RadioGroup1->Button(approach)->click();
        // New items ask the group, the options and the scrolled area in turn to lay out anew.
        for (int k = 0; k < 4; ++k)
            Settle();
        EXPECT_EQ(options->width(), width);
        for (const RadioGroup* group : {window->RadioGroup1, window->RadioGroup2}) {
            EXPECT_TRUE(options->contentsRect().contains(group->geometry()));
            QRect above;
            for (int k = 0; k < group->Items().size(); ++k) {
                const QRadioButton* button = group->Button(k);
                SCOPED_TRACE(button->text().toStdString());
                EXPECT_GE(button->height(), button->sizeHint().height());
                EXPECT_GE(button->width(), button->sizeHint().width());
                EXPECT_TRUE(group->contentsRect().contains(button->geometry()));
                EXPECT_FALSE(button->geometry().intersects(above));
                above = button->geometry();
            }
        }
    }
}

TEST_F(AnalysisTest, EachTestWritesItsReportAndSetsVerExacta)
{
    struct Case {
        const char* name;
        int approach;
        int test;
        bool square3;
        std::function<ReportLines(const LatinSquareSample&, const TreatmentLayout&, double, char)> run;
        bool exact;
        const char* kind;
    };
    const auto lines = [](auto test) {
        return [test](const LatinSquareSample& s, const TreatmentLayout& l, double a, char d) {
            return test(s, l, a, d).lines;
        };
    };
    const Case cases[] = {
        {"classical", 0, 0, true, ClassicalAnova, false, ""},
        {"Zimmerman", 1, 0, true, ZimmermanTest, false, ""},
        {"Bennett", 1, 1, true, BennettTest, false, ""},
        {"C, 3 x 3", 2, 0, true, lines(CTest), true, "c"},
        {"M, 3 x 3", 2, 1, true, lines(MTest), true, "m"},
        {"M, 4 x 4", 2, 1, false, lines(MTest), true, "m"},
        {"classical, 4 x 4", 0, 0, false, ClassicalAnova, false, "m"},
    };
    TAnalisis* three = Open(WriteFile("tres.asc", kSquare3));
    TAnalisis* four = Open(WriteFile("cuatro.asc", kSquare4));
    ASSERT_TRUE(three && four);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAnalisis* window = c.square3 ? three : four;
        Choose(window, c.approach, c.test);
        window->SpeedButton1->click();
        const int n = c.square3 ? 3 : 4;
        const LatinSquareSample sample(n, window->Datos->Table().Values());
        EXPECT_EQ(window->Reporte->toPlainText(), Joined(c.run(sample, TreatmentLayout::Cyclic(n), 0.05, ReportDecimalSeparator())));
        EXPECT_EQ(window->ve->isEnabled(), c.exact);
        EXPECT_EQ(window->ExactKind(), c.kind);
        EXPECT_EQ(principal->StatusText(), "Análisis completo. Puede realizar otro o guardar los resultados.");
    }
    // The exact fields stay from the last sequence test that computed them;
    // for 4 x 4 the table of every sequence (here the test's made-up cache).
    EXPECT_EQ(four->ExactCount(), SeededExactTables().m.Distribution().K());
    EXPECT_TRUE(four->ExactTitle().endsWith("4x4"));
    EXPECT_EQ(three->ExactCount(), BuildExactDistribution(SequenceM, 3).K());
    EXPECT_EQ(three->ExactTitle(), QString::fromStdString(MTest(LatinSquareSample(3), TreatmentLayout::Cyclic(3), 0.05, '.').title));
}

TEST_F(AnalysisTest, UsesTheGridAsItStandsAndRefusesUnusableSizes)
{
    TAnalisis* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    window->Datos->SetValue(1, 1, 100.0);
    window->SpeedButton1->click();
    LatinSquareSample edited = SampleFromRows({{100, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}});
    EXPECT_EQ(window->Reporte->toPlainText(), Joined(ClassicalAnova(edited, TreatmentLayout::Cyclic(3), 0.05, ReportDecimalSeparator())));

    NumericTable wide(101, 1);
    const QString widePath = WriteFile("ancho.asc", TableFileText(wide, "ancho.asc"));
    struct Case {
        std::string file;
        QString message;
    };
    const Case cases[] = {
        {TableText({{"1", "2"}, {"3", "4"}}, 2), "El cuadrado debe tener al menos 3 columnas para analizarse."},
        {ReadFile(widePath), "El cuadrado es demasiado grande para analizarse (máximo 100 columnas)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TAnalisis* refused = Open(WriteFile("size.asc", c.file));
        ASSERT_NE(refused, nullptr);
        refused->RadioGroup1->Button(2)->click();
        refused->SpeedButton1->click();
        EXPECT_EQ(refused->Reporte->toPlainText(), c.message);
        EXPECT_FALSE(refused->ve->isEnabled());
    }
}

TEST_F(AnalysisTest, ExportWritesThePaneAsText)
{
    TAnalisis* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    const QString path = Path("reporte.txt");
    dialogs.saveAnswers = {path, kCancel};
    window->Exportar1->trigger();
    EXPECT_EQ(ReadFile(path), "REPORTE SIN GENERAR\r\n");
    ASSERT_EQ(dialogs.saveDialogs.size(), 1u);
    EXPECT_EQ(dialogs.saveDialogs[0].fileName, "reporte.txt");
    EXPECT_EQ(dialogs.saveDialogs[0].filter, "Archivo de Texto (*.txt)|*.txt");
    EXPECT_TRUE(dialogs.saveDialogs[0].confirmOverwrite);

    window->Exportar1->trigger();
    EXPECT_EQ(ReadFile(path), "REPORTE SIN GENERAR\r\n") << "cancelled: nothing written";

    Choose(window, 1, 1);
    window->SpeedButton1->click();
    const LatinSquareSample sample(3, window->Datos->Table().Values());
    dialogs.saveAnswers = {path};
    window->Exportar1->trigger();
    EXPECT_EQ(ReadFile(path), TextFileBytes(BennettTest(sample, TreatmentLayout::Cyclic(3), 0.05, ReportDecimalSeparator())));

    const QString unwritable = Path("no-folder/r.txt");
    const QString before = window->Reporte->toPlainText();
    dialogs.saveAnswers = {unwritable};
    window->Exportar1->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("No se puede crear el archivo «%1»: No existe el archivo o el directorio").arg(unwritable));
    EXPECT_EQ(window->Reporte->toPlainText(), before);
}

TEST_F(AnalysisTest, VerExactaOpensIndependentGraphWindows)
{
    TAnalisis* window = Open(WriteFile("tres.asc", kSquare3));
    ASSERT_NE(window, nullptr);
    Choose(window, 2, 0);
    window->SpeedButton1->click();
    ASSERT_TRUE(window->ve->isEnabled());
    window->ve->click();
    window->ve->click();
    QList<TGrafica*> graphs = WindowsOf<TGrafica>();
    ASSERT_EQ(graphs.size(), 2);
    EXPECT_NE(graphs[0], graphs[1]);
    EXPECT_EQ(graphs[0]->windowTitle(), window->ExactTitle());
    EXPECT_TRUE(window->ExactTitle().endsWith("3x3"));

    window->parentWidget()->close();
    Settle();
    EXPECT_EQ(principal->StatusText(), "Listo.");
    EXPECT_TRUE(WindowsOf<TAnalisis>().isEmpty());
    graphs = WindowsOf<TGrafica>();
    ASSERT_EQ(graphs.size(), 2);
    EXPECT_EQ(graphs[1]->windowTitle(), QString::fromStdString(CTest(LatinSquareSample(3), TreatmentLayout::Cyclic(3), 0.05, '.').title));
}

TEST_F(AnalysisTest, PartialReadIsReportedAndTheWindowWorksOnWhatWasRead)
{
    TAnalisis* window =
        Open(WriteFile("parcial.asc", TableText({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8,5", "9"}}, 3)));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(dialogs.messages[0].text, "El archivo se leyó sólo en parte: valor no válido en la fila 3, columna 2 "
                                        "(línea 8 del archivo). Las celdas siguientes quedan en 0.");
    EXPECT_EQ(window->Datos->Value(1, 3), 7.0);
    EXPECT_EQ(window->Datos->Value(3, 3), 0.0);
}

TEST_F(AnalysisTest, PValueBlockIsOnByDefaultRememberedAndExported)
{
    const auto settings = [] { return std::make_unique<QSettings>(kSettingsName, kSettingsName); };
    settings()->remove(QStringLiteral("analisis/mostrarValoresP"));
    TAnalisis* window = Open(WriteFile("tres.asc", kSquare3), true);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->MostrarValoresP->isChecked());
    EXPECT_EQ(window->MostrarValoresP->text(), "Mostrar valores p");

    const LatinSquareSample sample(3, window->Datos->Table().Values());
    const TreatmentLayout layout = TreatmentLayout::Cyclic(3);
    const char separator = ReportDecimalSeparator();
    Choose(window, 1, 1);
    window->SpeedButton1->click();
    TestEvidence evidence = RunTest(TestKind::Bennett, sample, layout, 0.05, separator);
    AddPValues(evidence, sample, layout, "");
    ReportLines expected = evidence.report;
    expected.push_back("");
    for (const std::string& line : PValueBlock(evidence, separator))
        expected.push_back(line);
    EXPECT_EQ(window->Reporte->toPlainText(), Joined(expected));

    // What the window shows is what the export writes.
    const QString path = Path("reporte.txt");
    dialogs.saveAnswers = {path};
    window->Exportar1->trigger();
    EXPECT_EQ(ReadFile(path), TextFileBytes(expected));

    // Switched off: the report alone, byte for byte; and the next window
    // starts as the user left the box.
    window->MostrarValoresP->click();
    window->SpeedButton1->click();
    EXPECT_EQ(window->Reporte->toPlainText(), Joined(evidence.report));
    EXPECT_FALSE(settings()->value(QStringLiteral("analisis/mostrarValoresP")).toBool());
    TAnalisis* next = Open(WriteFile("otro.asc", kSquare3), true);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->MostrarValoresP->isChecked());
    next->MostrarValoresP->click();
    EXPECT_TRUE(settings()->value(QStringLiteral("analisis/mostrarValoresP")).toBool());
}

TEST_F(AnalysisTest, SizeFourSequenceTestsShowTheExactTableAndItsPValue)
{
    TAnalisis* window = Open(WriteFile("cuatro.asc", kSquare4), true);
    ASSERT_NE(window, nullptr);
    Choose(window, 2, 0);
    window->SpeedButton1->click();
    ASSERT_TRUE(window->ve->isEnabled());
    EXPECT_EQ(window->ExactTable().value, SeededExactTables().c.Distribution().value);
    // The report itself keeps the Normal approximation; the exact p-value is
    // in the block.
    const QString report = window->Reporte->toPlainText();
    EXPECT_TRUE(report.contains("La distribución de C se aproximó a partir de 5000 cuadrados latinos"));
    EXPECT_TRUE(report.contains("Distribución exacta de C (4x4): p = ")) << report.toStdString();
    window->ve->click();
    const QList<TGrafica*> graphs = WindowsOf<TGrafica>();
    ASSERT_EQ(graphs.size(), 1);
    EXPECT_EQ(graphs[0]->windowTitle(), "Distribución exacta de C para cuadrados de 4x4");
}

} // namespace
} // namespace ls::app::testing
