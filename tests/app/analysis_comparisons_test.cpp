#include "app_test_support.h"

#include "../cli/cli_run.h"

#include "app/analysis_window.h"
#include "app/comparison_panel.h"
#include "app/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace ls::app::testing {
namespace {

class AnalysisComparisonsTest : public AppTest {
public:
    AnalysisWindow* Open(const QString& path)
    {
        dialogs.openAnswers.push_back(path);
        Named<QAction>("analysisAction")->trigger();
        AnalysisWindow* window = WindowsOf<AnalysisWindow>().constLast();
        PValueBox(window)->setChecked(false);
        SummaryBox(window)->setChecked(false);
        return window;
    }

    static QComboBox* Box(ComparisonPanel* panel, const char* name)
    {
        for (QComboBox* box : panel->findChildren<QComboBox*>())
            if (box->accessibleName() == QString::fromUtf8(name))
                return box;
        return nullptr;
    }

    static std::string Shown(AnalysisWindow* window) { return Report(window)->toPlainText().toStdString() + "\n"; }
};

// Dunnett against a chosen control and the polynomial contrasts of the
// doses, chosen in the window, give the tool's report byte for byte; the
// choices belong to the analysis of variance alone.
TEST_F(AnalysisComparisonsTest, ChoicesGiveTheToolsReport)
{
    const std::string data = std::string(LATINSQUARE_TEST_DATA) + "/long_csv/dosis-5x5.csv";
    AnalysisWindow* window = Open(QString::fromStdString(data));
    auto* panel = window->findChild<ComparisonPanel*>("comparisons");
    ASSERT_NE(panel, nullptr);
    QComboBox* method = Box(panel, "Método de comparación");
    QComboBox* control = Box(panel, "Control");
    ASSERT_NE(method, nullptr);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->count(), 5) << "the doses are offered as controls";
    EXPECT_FALSE(control->isEnabled()) << "only Dunnett's comparisons have a control";

    method->setCurrentIndex(method->findText("Dunnett (frente a un control)"));
    EXPECT_TRUE(control->isEnabled());
    control->setCurrentIndex(control->findText("0"));
    auto* polynomial = panel->findChild<QCheckBox*>();
    ASSERT_TRUE(polynomial->isEnabled()) << "the treatments are doses";
    polynomial->setChecked(true);
    Analyse(window);
    const auto cli = cli::testing::RunCli(
        {"analyse", data, "--test", "anova", "--comparisons", "dunnett", "--control", "0", "--polynomial"});
    ASSERT_EQ(cli.code, 0) << cli.err;
    EXPECT_EQ(Shown(window), cli.out);
    EXPECT_NE(cli.out.find("Comparaciones con el control 0: Dunnett"), std::string::npos);

    // A contrast typed in the pane joins the report once the editing ends.
    auto* contrasts = panel->findChild<QPlainTextEdit*>();
    method->setCurrentIndex(method->findText("Duncan"));
    polynomial->setChecked(false);
    contrasts->setPlainText("altas: -1,-1,0,1,1");
    Analyse(window);
    const auto duncan = cli::testing::RunCli({"analyse", data, "--test", "anova", "--comparisons", "duncan",
                                              "--contrast", "altas: -1,-1,0,1,1"});
    ASSERT_EQ(duncan.code, 0) << duncan.err;
    EXPECT_EQ(Shown(window), duncan.out);

    // A contrast the treatments cannot take: the reason in place of the report.
    contrasts->setPlainText("corto: 1,-1");
    Analyse(window);
    EXPECT_NE(Shown(window).find("tiene 2 coeficientes; se esperaban 5"), std::string::npos) << Shown(window);

    ApproachGroup(window)->Button(1)->click();
    EXPECT_FALSE(panel->isEnabled()) << "the comparisons are the analysis of variance's";
    contrasts->clear();
    // The method is remembered between sessions: leave the default for the
    // tests that run after this one in the same process.
    method->setCurrentIndex(0);
    dialogs.ExpectAllAnswered();
}

// Treatments that are names take no polynomial contrasts.
TEST_F(AnalysisComparisonsTest, NamedTreatmentsTakeNoPolynomial)
{
    AnalysisWindow* window = Open(QString(LATINSQUARE_TEST_DATA) + "/long_csv/named-treatments.csv");
    auto* panel = window->findChild<ComparisonPanel*>("comparisons");
    auto* polynomial = panel->findChild<QCheckBox*>();
    EXPECT_FALSE(polynomial->isEnabled());
    EXPECT_FALSE(polynomial->toolTip().isEmpty());
    dialogs.ExpectAllAnswered();
}

} // namespace
} // namespace ls::app::testing
