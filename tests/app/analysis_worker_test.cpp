#include "app_test_support.h"

#include "../cli/cli_run.h"
#include "../data_files.h"
#include "app/analysis_window.h"
#include "app/main_window.h"
#include "app/radio_group.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <QMdiArea>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ls::app::testing {
namespace {

// A randomization at n = 100 is a Monte Carlo run long enough to be seen
// running, stopped and finished.
class AnalysisWorkerTest : public AppTest {
public:
    void SetUp() override
    {
        AppTest::SetUp();
        std::vector<std::vector<std::string>> rows(100);
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j)
                rows[i].push_back(std::to_string(10 + (i * 37 + j * 11) % 23) + "." + std::to_string((i + 3 * j) % 10));
        path = WriteFile("cien.asc", TableText(rows, 100));
        dialogs.openAnswers.push_back(path);
        Named<QAction>("analysisAction")->trigger();
        ASSERT_EQ(WindowsOf<AnalysisWindow>().size(), 1);
        window = WindowsOf<AnalysisWindow>().constFirst();
    }

    // Runs the event loop until `done` holds; false when a minute went by first.
    template <class Done> static bool Until(Done done)
    {
        const QDeadlineTimer deadline(std::chrono::minutes(1));
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asks once more after the loop, so a condition met just as the time runs out still
        // counts.
        return done();
    }

    QString path;
    AnalysisWindow* window = nullptr;
};

TEST_F(AnalysisWorkerTest, CancelStopsTheRandomizationAndLeavesTheReportAndTheWindowAsTheyWere)
{
    PValueBox(window)->setChecked(false);
    Analyse(window);
    const QString before = Report(window)->toPlainText();
    ASSERT_TRUE(before.contains("Tratamientos")) << before.toStdString();

    PValueBox(window)->setChecked(true);
    WaitForAnalysis(window, [&] {
        Find<QToolButton>(window, "analyseButton")->click();
        EXPECT_TRUE(window->Busy());
        EXPECT_EQ(mainWindow->StatusText(), "Analizando, Espere...");
        // The window answers meanwhile: the progress moves, and a click on
        // the approach changes the test list at once.
        EXPECT_TRUE(Until([&] { return Named<QProgressBar>("workProgress")->value() > 0; }));
        EXPECT_TRUE(Named<QProgressBar>("workProgress")->isVisible());
        EXPECT_TRUE(Named<QPushButton>("cancelWork")->isVisible());
        ApproachGroup(window)->Button(1)->click();
        EXPECT_EQ(TestGroup(window)->Items(), QStringList({"Zimmerman (F)", "Bennett (Chi-2)"}));
        EXPECT_TRUE(window->Busy()) << "the randomization ended before it could be cancelled";
        Named<QPushButton>("cancelWork")->click();
    });
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(Report(window)->toPlainText(), before);
    EXPECT_FALSE(Named<QProgressBar>("workProgress")->isVisible());
    EXPECT_FALSE(Named<QPushButton>("cancelWork")->isVisible());
    EXPECT_EQ(mainWindow->StatusText(), "Análisis cancelado: el reporte sigue siendo el del último análisis.");
    EXPECT_TRUE(dialogs.messages.empty());

    // Usable again: the next analysis runs and reports.
    ApproachGroup(window)->Button(0)->click();
    PValueBox(window)->setChecked(false);
    Analyse(window);
    EXPECT_EQ(Report(window)->toPlainText(), before);
    EXPECT_EQ(mainWindow->StatusText(), "Análisis completo. Puede realizar otro o guardar los resultados.");
}

// Cancelling with a click on the status line's button leaves the window
// the user worked in active: the button takes no focus, so nothing passes
// it on to another window when it hides.
TEST_F(AnalysisWorkerTest, ClickingCancelKeepsTheAnalysisWindowActive)
{
    // As the program starts: an editor first, the analysis window after it.
    mainWindow->DocumentArea()->closeAllSubWindows();
    Settle();
    ASSERT_NE(NewEditor(4), nullptr);
    dialogs.openAnswers.push_back(path);
    Named<QAction>("analysisAction")->trigger();
    window = WindowsOf<AnalysisWindow>().constFirst();
    ASSERT_EQ(mainWindow->DocumentArea()->activeSubWindow()->widget(), window);
    PValueBox(window)->setChecked(true);
    WaitForAnalysis(window, [&] {
        Find<QToolButton>(window, "analyseButton")->click();
        ASSERT_TRUE(Until([&] { return Named<QProgressBar>("workProgress")->value() > 0; }));
        ASSERT_TRUE(window->Busy()) << "the randomization ended before it could be cancelled";
        QTest::mouseClick(Named<QPushButton>("cancelWork"), Qt::LeftButton);
    });
    Settle();
    EXPECT_EQ(mainWindow->StatusText(), "Análisis cancelado.");
    ASSERT_NE(mainWindow->DocumentArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(mainWindow->DocumentArea()->activeSubWindow()->widget(), window);
}

// The bar says how much is done: it never goes back, and it reads 100 %
// only when nothing is left, so it never stands full while the summary,
// the report and its showing still run.
TEST_F(AnalysisWorkerTest, TheProgressBarRisesOnceAndIsNeverFullBeforeTheReportIsShown)
{
    auto* bar = Named<QProgressBar>("workProgress");
    for (const bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "with the summary" : "without the summary");
        PValueBox(window)->setChecked(true);
        SummaryBox(window)->setChecked(summary);
        // A shown report is refreshed when a box changes: that run ends first.
        ASSERT_TRUE(Until([&] { return !window->Busy(); }));
        Settle();
        std::vector<int> shown;
        const QMetaObject::Connection connection =
            QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { shown.push_back(value); });
        Analyse(window);
        QObject::disconnect(connection);
        ASSERT_TRUE(Report(window)->toPlainText().contains("Valores p"));
        ASSERT_GE(shown.size(), 3u);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        EXPECT_GT(shown.back(), 50);
        EXPECT_LT(shown.back(), 100);
    }
}

TEST_F(AnalysisWorkerTest, AFinishedRandomizationReportsAsTheCommandLine)
{
    PValueBox(window)->setChecked(true);
    SummaryBox(window)->setChecked(false);
    Analyse(window);
    EXPECT_FALSE(Named<QProgressBar>("workProgress")->isVisible());
    const auto cli = cli::testing::RunCli({"analyse", path.toStdString(), "--test", "anova", "--p-values"});
    ASSERT_EQ(cli.code, 0) << cli.err;
    EXPECT_EQ(Report(window)->toPlainText().toStdString() + "\n", cli.out);
    EXPECT_NE(cli.out.find("Valores p"), std::string::npos);
}

// Every data file the tests keep, each test on it with its p-values and
// the summary: the window reports what the command line prints, byte for
// byte, and refuses where it refuses.
class WindowAsCommandLineTest : public AppTest {
public:
    struct Choice {
        const char* name; // as --test takes it
        int approach;
        int test;
    };

    static std::vector<std::string> DataFiles() { return ls::testing::TestDataFiles({"table", "long_csv", "fuzz"}); }
};

TEST_F(WindowAsCommandLineTest, EveryDataFileReportsAsTheCommandLineOrIsRefusedByBoth)
{
    const Choice choices[] = {{"anova", 0, 0}, {"zimmerman", 1, 0}, {"bennett", 1, 1}, {"c", 2, 0}, {"m", 2, 1}};
    const std::vector<std::string> files = DataFiles();
    ASSERT_GE(files.size(), 30u);
    int compared = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const int before = static_cast<int>(WindowsOf<AnalysisWindow>().size());
        dialogs.openAnswers.push_back(QString::fromStdString(file));
        Named<QAction>("analysisAction")->trigger();
        const bool opened = static_cast<int>(WindowsOf<AnalysisWindow>().size()) > before;
        AnalysisWindow* window = opened ? WindowsOf<AnalysisWindow>().constLast() : nullptr;
        for (const Choice& choice : choices) {
            SCOPED_TRACE(choice.name);
            std::vector<std::string> args{"analyse", file, "--test", choice.name, "--p-values"};
            if (choice.approach == 0)
                args.push_back("--summary");
            const auto cli = cli::testing::RunCli(args);
            if (!opened) {
                EXPECT_NE(cli.code, 0) << cli.out;
                continue;
            }
            QRadioButton* approach = ApproachGroup(window)->Button(choice.approach);
            if (approach->isEnabled())
                approach->click();
            QRadioButton* test = TestGroup(window)->Button(choice.test);
            if (!approach->isEnabled() || !test->isEnabled()) {
                // Not offered for these data; the tool refuses it.
                EXPECT_EQ(cli.code, 3) << cli.out;
                continue;
            }
            test->click();
            PValueBox(window)->setChecked(true);
            SummaryBox(window)->setChecked(true);
            Analyse(window);
            const bool reported =
                mainWindow->StatusText() == "Análisis completo. Puede realizar otro o guardar los resultados.";
            const std::string shown = Report(window)->toPlainText().toStdString();
            if (reported && cli.code == 3 && !shown.empty() && cli.err.find(file + ": " + shown) != std::string::npos)
                continue; // the least squares refused: the window shows why, the tool says the same
            EXPECT_EQ(reported, cli.code == 0) << cli.err;
            if (reported && cli.code == 0) {
                EXPECT_EQ(Report(window)->toPlainText().toStdString() + "\n", cli.out);
                ++compared;
            }
        }
        mainWindow->DocumentArea()->closeAllSubWindows();
        Settle();
        dialogs.messages.clear();
    }
    // The data files hold complete squares, lost plots and several squares.
    EXPECT_GE(compared, 40);
}

} // namespace
} // namespace ls::app::testing
