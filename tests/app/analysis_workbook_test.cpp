#include "app_test_support.h"

#include "../cli/cli_run.h"

#include "app/analysis_window.h"

#include <QCheckBox>
#include <QPlainTextEdit>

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
        window->PValueBox()->setChecked(false);
        window->SummaryBox()->setChecked(false);
        Analyse(window);
        const auto cli = cli::testing::RunCli({"analyse", path, "--test", "anova"});
        ASSERT_EQ(cli.code, 0) << cli.err;
        EXPECT_EQ(window->Report()->toPlainText().toStdString() + "\n", cli.out) << name;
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

} // namespace
} // namespace ls::app::testing
