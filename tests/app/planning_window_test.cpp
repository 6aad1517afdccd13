/*
 * Drives the planning window through its named widgets and checks the table, summary, report and
 * chart against reference powers from R and against the core library's own results. Each test
 * opens the window with OpenPlanning and then reads and sets it through PlanningInputs. The
 * results are read straight after an input is set, without running the event loop, so the window
 * has to plan again within the setter call. Only drawing a plan into an editor is followed by
 * Settle before anything is read. Drawn layouts are checked by taking the seed from the editor's
 * status text and generating the same plan again from it.
 */
#include "app_test_support.h"

#include "../cli/cli_run.h"
#include "../core/planning/crossover_r_reference.h"
#include "../core/planning/planning_r_reference.h"
#include "app/chart.h"
#include "app/planning_window.h"
#include "core/design/design.h"
#include "core/files/long_csv.h"
#include "core/files/text_file.h"
#include "core/planning/plan_report.h"
#include "system_locale/decimal_separator.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>
#include <cstdlib>

namespace ls::app::testing {
namespace {

using PlanningWindowTest = AppTest;

// Keeps only a plain pointer to the window and looks each widget up again on every call, so an
// instance must not be used after its window is gone.
class PlanningInputs {
public:
    explicit PlanningInputs(PlanningWindow* window) : window_(window) {}

    // The lookup needs both the object name and the type to match. A miss records a failure with
    // the name and returns null, and the callers use the result at once, so renaming a widget in
    // the window means renaming it here too.
    template <class Widget> Widget* Find(const char* name) const
    {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Row and column count from 0 and the cell must exist, because item() gives null outside the
    // table. That is why callers assert the row count before reading cells.
    QString Cell(int row, int column) const { return Find<QTableWidget>("planTable")->item(row, column)->text(); }
    int Rows() const { return Find<QTableWidget>("planTable")->rowCount(); }
    QString Summary() const { return Find<QLabel>("planSummary")->text(); }

private:
    PlanningWindow* window_;
};

// An ASSERT cannot stand in a function that returns a value, so a missing window is reported with
// EXPECT and handed back as null. Each caller then stops with its own ASSERT_NE.
PlanningWindow* OpenPlanning(AppTest& test)
{
    test.mainWindow->PlanningAction()->trigger();
    const auto windows = test.WindowsOf<PlanningWindow>();
    EXPECT_EQ(windows.size(), 1);
    return windows.isEmpty() ? nullptr : windows.constLast();
}

// A few of R's cases keyed in as a user would, one per effect form and
// choice of rows and columns: the table shows R's power to its four decimals.
TEST_F(PlanningWindowTest, TheInputsGiveRsPowerInTheTable)
{
    PlanningWindow* window = OpenPlanning(*this);
    ASSERT_NE(window, nullptr);
    const PlanningInputs in(window);
    // With 6 squares the table has one row for each count from 1 to 6, so a reference for 4
    // squares is read from row 3.
    in.Find<QSpinBox>("squaresSpin")->setValue(6);
    int checked = 0;
    // Taking every 37th reference (0, 37, 74 and so on) keeps the test short while still moving
    // through the different cases of the list.
    for (std::size_t k = 0; k < std::size(ls::testing::kPowerReferences); k += 37) {
        const auto& ref = ls::testing::kPowerReferences[k];
        SCOPED_TRACE(std::to_string(k));
        in.Find<QSpinBox>("planSizeSpin")->setValue(ref.n);
        in.Find<QDoubleSpinBox>("sigmaSpin")->setValue(ls::testing::kReferenceSigma);
        in.Find<QDoubleSpinBox>("alphaSpin")->setValue(ref.alpha);
        in.Find<QComboBox>("rowsChoice")->setCurrentIndex(std::string(ref.rows) == "within" ? 0 : 1);
        in.Find<QComboBox>("columnsChoice")->setCurrentIndex(std::string(ref.columns) == "within" ? 0 : 1);
        const std::string kind = ref.kind;
        // Any kind other than "difference" and "means" selects the third form. The kind and the
        // text are set one after the other, so the text of the previous reference may be read
        // under the new kind for a moment; nothing is checked until both are in place.
        in.Find<QComboBox>("effectKind")->setCurrentIndex(kind == "difference" ? 0 : kind == "means" ? 1 : 2);
        // The decimal comma is taken as well.
        in.Find<QLineEdit>("effectEdit")->setText(QString::fromUtf8(ref.effect).replace('.', ','));
        ASSERT_EQ(in.Rows(), 6) << in.Summary().toStdString();
        const int row = ref.squares - 1;
        EXPECT_EQ(in.Cell(row, 2).toInt(), ref.errorDf);
        const double shown = in.Cell(row, 5).replace(',', '.').toDouble();
        // Rounding to four decimals moves a power by at most 0.00005, and the extra 1e-12 absorbs
        // the binary error of the subtraction when the true value lies right at that limit.
        EXPECT_NEAR(shown, ref.power, 0.5e-4 + 1e-12);
        ++checked;
    }
    // Guards against a reference list that has shrunk: 15 checks at a step of 37 need at least 14
    // x 37 + 1 = 519 entries.
    EXPECT_GE(checked, 15);
}

// A coefficient of variation of 15 % about a mean of 10 is a sigma of 0.15 x 10 = 1.5, the value
// first entered directly, so both ways must lead to the same report, line for line.
TEST_F(PlanningWindowTest, ACoefficientOfVariationAndAMeanStandForSigma)
{
    PlanningWindow* window = OpenPlanning(*this);
    ASSERT_NE(window, nullptr);
    const PlanningInputs in(window);
    in.Find<QSpinBox>("planSizeSpin")->setValue(5);
    in.Find<QLineEdit>("effectEdit")->setText("2");
    in.Find<QDoubleSpinBox>("sigmaSpin")->setValue(1.5);
    // Taken before the kind of sigma is switched, because the same spin box then holds a
    // percentage instead of sigma itself.
    const std::vector<std::string> bySigma = window->ReportLines();
    EXPECT_FALSE(in.Find<QDoubleSpinBox>("meanSpin")->isEnabled());
    in.Find<QComboBox>("sigmaKind")->setCurrentIndex(1);
    EXPECT_TRUE(in.Find<QDoubleSpinBox>("meanSpin")->isEnabled());
    in.Find<QDoubleSpinBox>("meanSpin")->setValue(10);
    in.Find<QDoubleSpinBox>("sigmaSpin")->setValue(15); // per cent
    ASSERT_TRUE(window->Result());
    const std::vector<std::string> byVariation = window->ReportLines();
    ASSERT_EQ(byVariation.size(), bySigma.size());
    EXPECT_EQ(byVariation, bySigma);
    // A percentage of a zero mean gives no usable sigma, so the window must drop the plan and say
    // why.
    in.Find<QDoubleSpinBox>("meanSpin")->setValue(0);
    EXPECT_FALSE(window->Result());
    EXPECT_TRUE(in.Summary().contains("la media general no puede ser 0"));
}

TEST_F(PlanningWindowTest, InputsThatMakeNoPlanSayWhyAndDrawNothing)
{
    PlanningWindow* window = OpenPlanning(*this);
    ASSERT_NE(window, nullptr);
    const PlanningInputs in(window);
    // The inputs the window opens with already make a plan, so each refusal below comes from the
    // case's own text and not from the starting state.
    ASSERT_TRUE(window->Result());
    // The first field is the index in the effect choice, the last a fragment the summary must
    // contain. The cases with means rely on the window's initial size, which this test leaves
    // alone: it asks for 4 means, so three are too few.
    const struct {
        int effect;
        const char* text;
        const char* says;
    } cases[] = {
        {0, "0", "mayor que 0"},
        {0, "x", "mayor que 0"},
        {2, "-0,2", "mayor que 0"},
        {1, "10; 11; 12", "Escriba 4 medias"},
        {1, "10; 11; doce; 13", "«doce» no es un número"},
        {1, "5;5;5;5", "todas iguales"},
    };
    for (const auto& c : cases) {
        in.Find<QComboBox>("effectKind")->setCurrentIndex(c.effect);
        in.Find<QLineEdit>("effectEdit")->setText(QString::fromUtf8(c.text));
        EXPECT_FALSE(window->Result()) << c.text;
        EXPECT_EQ(in.Rows(), 0) << c.text;
        EXPECT_TRUE(in.Summary().contains(QString::fromUtf8(c.says))) << in.Summary().toStdString();
        EXPECT_FALSE(in.Find<QPushButton>("drawPlanButton")->isEnabled()) << c.text;
        EXPECT_TRUE(window->findChild<Chart*>("planChart")->Marks().empty()) << c.text;
    }
    // The last case left the choice on means, so four differing numbers are enough to bring back
    // both the plan and the button.
    in.Find<QLineEdit>("effectEdit")->setText("10; 11; 12; 13");
    EXPECT_TRUE(window->Result());
    EXPECT_TRUE(in.Find<QPushButton>("drawPlanButton")->isEnabled());
}

// "Guardar Reporte": the text is the report and the line saying which
// version made it and when; the CSV table is the table alone, as a
// spreadsheet reads it.
TEST_F(PlanningWindowTest, TheSavedReportSaysWhichVersionMadeItAndTheTableStaysATable)
{
    PlanningWindow* window = OpenPlanning(*this);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Result());
    // The answers are used up in order, one for each save: the first call writes the text report,
    // the second the CSV table. No file type is scripted, so the names alone tell the two apart.
    dialogs.saveAnswers = {Path("plan.txt"), Path("plan.csv")};
    window->SaveReport();
    window->SaveReport();
    // Only the text report carries the line with version and time, which changes from run to run
    // and is taken out before comparing. The CSV is compared whole, so such a line in it would
    // fail the test.
    EXPECT_EQ(WithoutProvenance(ReadFile(Path("plan.txt"))), TextFileBytes(window->ReportLines()));
    EXPECT_EQ(ReadFile(Path("plan.csv")), TextFileBytes(PlanCsvLines(*window->Result())));
    dialogs.ExpectAllAnswered();
}

// The smallest number of squares is offered for the plan, stands out in the
// table, and the button draws exactly that plan (the one `design --squares
// S --seed` prints for the seed the editor names) into a new editor.
TEST_F(PlanningWindowTest, TheChosenPlanIsDrawnIntoANewEditor)
{
    PlanningWindow* window = OpenPlanning(*this);
    ASSERT_NE(window, nullptr);
    const PlanningInputs in(window);
    in.Find<QSpinBox>("planSizeSpin")->setValue(5);
    in.Find<QLineEdit>("effectEdit")->setText("1,2");
    ASSERT_TRUE(window->Result());
    ASSERT_TRUE(window->Result()->plan.smallestSquares);
    const int smallest = *window->Result()->plan.smallestSquares;
    // With a smallest number of 1 the bold row would be row 0, and the check below that row 0 is
    // not bold would contradict the one before it.
    ASSERT_GT(smallest, 1);
    EXPECT_EQ(in.Find<QSpinBox>("planSquaresSpin")->value(), smallest);
    EXPECT_TRUE(in.Find<QTableWidget>("planTable")->item(smallest - 1, 5)->font().bold());
    EXPECT_FALSE(in.Find<QTableWidget>("planTable")->item(0, 5)->font().bold());
    EXPECT_TRUE(in.Summary().contains(QStringLiteral("Cuadrados necesarios para una potencia de 0") +
                                      QChar::fromLatin1(ReportDecimalSeparator()) + QStringLiteral("8: ") +
                                      QString::number(smallest)))
        << in.Summary().toStdString();
    // The chart: the curve through every line, and the target line.
    EXPECT_EQ(window->findChild<Chart*>("planChart")->Marks().front().points.size(),
              static_cast<qsizetype>(window->Result()->plan.lines.size()));

    // Editors may be open already, so the test looks for one more than before and takes the last
    // in the list as the new one.
    const int editorsBefore = WindowsOf<EditorWindow>().size();
    in.Find<QPushButton>("drawPlanButton")->click();
    Settle();
    const auto editors = WindowsOf<EditorWindow>();
    ASSERT_EQ(editors.size(), editorsBefore + 1);
    EditorWindow* editor = editors.constLast();
    EXPECT_EQ(SquareChoice(editor)->count(), smallest);
    EXPECT_TRUE(editor->HasUnsavedChanges());
    // The seed is not known beforehand. It is read from the editor's status, which makes that text
    // the link between what was drawn and what can be generated again.
    const QRegularExpressionMatch seed =
        QRegularExpression(QStringLiteral("semilla (\\d+)")).match(DesignStatus(editor)->text());
    ASSERT_TRUE(seed.hasMatch()) << DesignStatus(editor)->text().toStdString();
    // The size 5 must match the one entered above. The seed is read as an unsigned 64-bit number,
    // since an int could not hold the larger ones.
    const std::vector<TreatmentLayout> expected =
        RandomLayouts(5, smallest, std::strtoull(seed.captured(1).toLatin1().constData(), nullptr, 10));
    for (int k = 0; k < smallest; ++k) {
        SquareChoice(editor)->setCurrentIndex(k);
        Settle();
        EXPECT_EQ(editor->Layout(), expected[static_cast<std::size_t>(k)]) << "square " << k + 1;
    }
}

// A cross-over: the window's Williams choice fixes the blocking, steps the
// squares by whole designs, shows R's powers and the design's efficiency,
// and draws the Williams plan the command line prints for the seed named.
TEST_F(PlanningWindowTest, AWilliamsDesignIsPlannedAndDrawnAsACrossOver)
{
    PlanningWindow* window = OpenPlanning(*this);
    ASSERT_NE(window, nullptr);
    const PlanningInputs in(window);
    auto* rows = in.Find<QComboBox>("rowsChoice");
    auto* columns = in.Find<QComboBox>("columnsChoice");
    // Both choices are moved to index 1 before the design changes, so that the end of the test can
    // tell a restored choice from a reset one.
    rows->setCurrentIndex(1);
    columns->setCurrentIndex(1);
    auto* design = in.Find<QComboBox>("planDesignChoice");
    design->setCurrentIndex(1);
    EXPECT_FALSE(rows->isEnabled());
    EXPECT_FALSE(columns->isEnabled());
    EXPECT_EQ(rows->currentText(), "comunes a los cuadrados");
    EXPECT_EQ(columns->currentText(), "propias de cada cuadrado");

    in.Find<QDoubleSpinBox>("sigmaSpin")->setValue(ls::testing::kCrossOverSigma);
    for (const auto& ref : ls::testing::kCrossOverReferences) {
        SCOPED_TRACE(std::to_string(ref.n) + " treatments, " + std::to_string(ref.squares) + " squares, " + ref.kind);
        in.Find<QSpinBox>("planSizeSpin")->setValue(ref.n);
        in.Find<QSpinBox>("squaresSpin")->setValue(ref.squares);
        const std::string kind = ref.kind;
        in.Find<QComboBox>("effectKind")->setCurrentIndex(kind == "difference" ? 0 : 1);
        in.Find<QLineEdit>("effectEdit")->setText(QString::fromUtf8(ref.effect));
        // An even number of treatments steps the squares by one and an odd number by two. For 3
        // treatments and 6 squares the table therefore has 6 / 2 = 3 rows, for 2, 4 and 6 squares,
        // and the last row is the reference's.
        const int step = ref.n % 2 == 0 ? 1 : 2;
        ASSERT_EQ(in.Rows(), ref.squares / step) << in.Summary().toStdString();
        const int last = in.Rows() - 1;
        EXPECT_EQ(in.Cell(last, 0).toInt(), ref.squares);
        EXPECT_EQ(in.Cell(last, 2).toInt(), ref.errorDf);
        EXPECT_NEAR(in.Cell(last, 5).replace(',', '.').toDouble(), ref.power, 0.5e-4 + 1e-12);
        // isVisibleTo asks whether the label would show if the window did, so the check does not
        // depend on the window being on screen.
        EXPECT_TRUE(in.Find<QLabel>("planEfficiency")->isVisibleTo(window));
        // The label gives no decimals for 3 treatments and two for the other sizes: an efficiency
        // of 0.8 would read "80" in the first case and "80,00" in the others, where the separator
        // is a comma.
        const QString percent =
            QString::number(100 * ref.efficiency, 'f', ref.n == 3 ? 0 : 2).replace('.', ReportDecimalSeparator());
        EXPECT_EQ(in.Find<QLabel>("planEfficiency")->text(),
                  "Eficiencia frente a un diseño sin efecto residual: " + percent + " %");
        EXPECT_EQ(in.Find<QSpinBox>("squaresSpin")->singleStep(), step);
    }
    // An odd number of squares for an odd design makes no plan.
    in.Find<QComboBox>("effectKind")->setCurrentIndex(0);
    in.Find<QLineEdit>("effectEdit")->setText("0,9");
    in.Find<QSpinBox>("planSizeSpin")->setValue(5);
    in.Find<QSpinBox>("squaresSpin")->setValue(3);
    EXPECT_FALSE(window->Result());
    EXPECT_TRUE(in.Summary().contains("pares de cuadrados")) << in.Summary().toStdString();
    // With 0 in place of the odd number the window plans again for the same 5 treatments, so the
    // refusal came from the number of squares alone.
    in.Find<QSpinBox>("squaresSpin")->setValue(0);
    ASSERT_TRUE(window->Result());
    EXPECT_EQ(window->ReportLines().front(),
              "Planificación: potencia de la prueba F de tratamientos directos, ajustados por el efecto residual");

    // The plan of the squares chosen, drawn as the cross-over it is.
    auto* planSquares = in.Find<QSpinBox>("planSquaresSpin");
    EXPECT_EQ(planSquares->minimum(), 2);
    planSquares->setValue(4);
    const int editorsBefore = WindowsOf<EditorWindow>().size();
    in.Find<QPushButton>("drawPlanButton")->click();
    Settle();
    const auto editors = WindowsOf<EditorWindow>();
    ASSERT_EQ(editors.size(), editorsBefore + 1);
    EditorWindow* editor = editors.constLast();
    // The pattern is anchored at both ends, so the status must hold this sentence and nothing
    // else, with the 4 squares chosen and not the smallest number the plan offers.
    const QRegularExpressionMatch seed =
        QRegularExpression(QStringLiteral("^Diseño de Williams \\(cross-over\\) de 4 cuadrados, semilla (\\d+)$"))
            .match(DesignStatus(editor)->text());
    ASSERT_TRUE(seed.hasMatch()) << DesignStatus(editor)->text().toStdString();
    // The command line gets the same size, number of squares and seed, and its printed plan is the
    // reference for the editor. ReadLongCsv yields something that tests true on failure, hence
    // ASSERT_FALSE.
    const auto printed = cli::testing::RunCli(
        {"design", "--williams", "--size", "5", "--squares", "4", "--seed", seed.captured(1).toStdString()});
    LongTable plan;
    ASSERT_FALSE(ReadLongCsv(printed.out, LongCsvContent::LayoutOnly, plan));
    const std::vector<FieldSquare> expected = AllSquares(plan);
    ASSERT_EQ(expected.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SquareChoice(editor)->setCurrentIndex(k);
        Settle();
        EXPECT_EQ(editor->Layout(), expected[static_cast<std::size_t>(k)].layout) << "square " << k + 1;
    }
    // The loop left the editor on the last square. The names count from 1, so 2 and 3 are the
    // second period and the third subject.
    EXPECT_EQ(ObservationsGrid(editor)->Table().RowName(2), "Periodo 2");
    EXPECT_EQ(ObservationsGrid(editor)->Table().ColumnName(3), "Sujeto 3");

    // No plan of more plots than a plan file holds: 2 x 71 x 71 are 10082.
    in.Find<QSpinBox>("planSizeSpin")->setValue(71);
    ASSERT_TRUE(window->Result());
    planSquares->setValue(2);
    // Emptied so that the message counted below can only come from this click.
    dialogs.messages.clear();
    in.Find<QPushButton>("drawPlanButton")->click();
    Settle();
    EXPECT_EQ(WindowsOf<EditorWindow>().size(), editorsBefore + 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Un plan guarda a lo más 10000 parcelas: 2 cuadrados de 71 x 71 tienen 10082.");
    in.Find<QSpinBox>("planSizeSpin")->setValue(5);

    // Back to Latin squares, the blocking chosen before comes back.
    Activate(window);
    design->setCurrentIndex(0);
    EXPECT_TRUE(rows->isEnabled());
    // Index 1 was chosen before the Williams design took over the two boxes, so finding it again
    // shows that the window remembered the blocking.
    EXPECT_EQ(rows->currentIndex(), 1);
    EXPECT_EQ(columns->currentIndex(), 1);
    EXPECT_EQ(planSquares->minimum(), 1);
    EXPECT_EQ(window->ReportLines().front(), "Planificación: potencia de la prueba F de tratamientos");
    EXPECT_FALSE(in.Find<QLabel>("planEfficiency")->isVisibleTo(window));
}

} // namespace
} // namespace ls::app::testing
