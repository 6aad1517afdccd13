// The analysis window's "Efecto residual (cross-over)": what it withdraws
// and why, and a report that is the tool's.

#include "app_test_support.h"
#include "../cli/cli_run.h"
#include "../core/linear_model/carryover_cases.h"

#include "app/analysis_window.h"
#include "app/radio_group.h"
#include "core/files/long_csv.h"
#include "system_locale/decimal_separator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace ls::app::testing {
namespace {

class AnalysisCarryoverTest : public AppTest {
public:
    AnalysisWindow* Open(const QString& path)
    {
        dialogs.openAnswers.push_back(path);
        Named<QAction>("analysisAction")->trigger();
        const QList<AnalysisWindow*> windows = WindowsOf<AnalysisWindow>();
        if (windows.isEmpty())
            return nullptr;
        SummaryBox(windows.constLast())->setChecked(false);
        return windows.constLast();
    }

    // A Williams design of 3 treatments (a pair of squares) whose second
    // subject leaves before the last period.
    QString Crossover() const
    {
        const std::vector<FieldSquare> squares = ls::testing::CarryoverSquares({3, 1, true});
        return WriteFile("cruzado.csv", LongCsvText(squares, {"1", "2"}, NumberLabels(3), true));
    }
};

TEST_F(AnalysisCarryoverTest, TheChoiceWithdrawsWhatCannotTakeTheCarryoverAndSaysWhy)
{
    AnalysisWindow* window = Open(Crossover());
    ASSERT_NE(window, nullptr);
    QCheckBox* carryover = Find<QCheckBox>(window, "carryoverBox");
    EXPECT_FALSE(carryover->isChecked());
    PValueBox(window)->setChecked(true);
    ApproachGroup(window)->Button(1)->click(); // ranks
    carryover->click();
    EXPECT_EQ(ApproachGroup(window)->ItemIndex(), 0);
    for (const int approach : {1, 2}) {
        EXPECT_FALSE(ApproachGroup(window)->Button(approach)->isEnabled());
        EXPECT_TRUE(ApproachGroup(window)->Button(approach)->toolTip().contains("efecto residual"));
    }
    EXPECT_FALSE(PValueBox(window)->isEnabled());
    EXPECT_TRUE(PValueBox(window)->toolTip().contains("aleatorización"));
    EXPECT_EQ(Find<QComboBox>(window, "rowsChoice")->currentIndex(), 1); // periods shared
    EXPECT_FALSE(Find<QComboBox>(window, "columnsChoice")->isEnabled());

    carryover->click();
    EXPECT_TRUE(ApproachGroup(window)->Button(1)->isEnabled());
    EXPECT_TRUE(PValueBox(window)->isEnabled());
    EXPECT_TRUE(PValueBox(window)->toolTip().isEmpty());
    EXPECT_TRUE(Find<QComboBox>(window, "columnsChoice")->isEnabled());
    // Field data: the sequences stay withdrawn for their own reason.
    EXPECT_FALSE(ApproachGroup(window)->Button(2)->isEnabled());
    EXPECT_FALSE(ApproachGroup(window)->Button(2)->toolTip().contains("efecto residual"));
}

// With the p-values box left checked, the report is the tool's for
// `analyse --carryover`, which asks for no randomization.
TEST_F(AnalysisCarryoverTest, TheReportIsTheTools)
{
    const QString path = Crossover();
    AnalysisWindow* window = Open(path);
    ASSERT_NE(window, nullptr);
    PValueBox(window)->setChecked(true);
    Find<QCheckBox>(window, "carryoverBox")->click();
    Analyse(window);
    const auto cli = ls::cli::testing::RunCli({"analyse", path.toStdString(), "--test", "anova", "--carryover",
                                               "--decimal-separator", std::string(1, ReportDecimalSeparator())});
    ASSERT_EQ(cli.code, 0) << cli.err;
    EXPECT_EQ(Report(window)->toPlainText().toStdString() + "\n", cli.out);
    EXPECT_TRUE(Report(window)->toPlainText().contains("Efecto residual 2"));
}

} // namespace
} // namespace ls::app::testing
