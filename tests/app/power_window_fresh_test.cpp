#include "../command_line.h"
#include "../generator_position.h"
#include "power_study.h"
#include "saved_report.h"

#include "app/dialogs.h"
#include "app/grouped_spin_box.h"
#include "app/power_window.h"
#include "app/work_thread.h"
#include "core/random/uniform.h"

#include <QApplication>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace ls::app {
namespace {

class AnswerSave : public Dialogs {
public:
    explicit AnswerSave(QString path) : path_(std::move(path)) {}
    std::optional<QString> OpenFileName(QWidget*, const FileDialogOptions&) override { return std::nullopt; }
    std::optional<QString> SaveFileName(QWidget*, const FileDialogOptions&) override { return path_; }
    QMessageBox::StandardButton Message(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                        QMessageBox::StandardButtons) override
    {
        return QMessageBox::No;
    }
    std::optional<int> ChooseItem(QWidget*, const QString&, const QString&, const QStringList&) override
    {
        return std::nullopt;
    }

private:
    QString path_;
};

// Runs in a process of its own: the window's study is the first one there
// to be let finish; with `stopFirst`, one stopped amid its trials went before.
// With `approximations` the study is "Aproximaciones clásicas".
[[noreturn]] void SaveFirstStudyReport(const std::string& report, bool stopFirst, bool approximations)
{
    if (!NeverDrawn(SessionGenerators().uniform))
        std::exit(3);
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    HeldStudies studies;
    PowerWindow window(nullptr, studies.Function());
    window.show();
    window.SizeSpin()->setValue(4);
    window.TrialsSpin()->setValue(500);
    window.ChooseLevel(2);
    window.ChooseDistribution(1);
    if (approximations)
        window.ChooseCritical(1);
    if (stopFirst) {
        studies.held = 1;
        QObject::connect(&window, &PowerWindow::WorkProgress, &window, &PowerWindow::CancelWork);
        Study(window);
        if (!window.Rows().empty() || !NeverDrawn(SessionGenerators().uniform))
            std::exit(4);
        QObject::disconnect(&window, &PowerWindow::WorkProgress, &window, &PowerWindow::CancelWork);
    }
    Study(window);
    AnswerSave dialogs(QString::fromStdString(report));
    SetDialogs(&dialogs);
    window.SaveLog();
    std::exit(0);
}

// The log the window saves in a fresh process, and the command line's for
// the same settings.
void ExpectWindowLogIsTheCommandLineLog(bool stopFirst, bool approximations = false)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process runs this test again from the start; it takes the
    // report's path and the locale from the environment set here.
    const char* inherited = std::getenv("LATINSQUARE_FRESH_REPORT");
    const std::string report = inherited ? inherited
                                         : ::testing::TempDir() + "tpotencia-fresh-" + std::to_string(::getpid()) + ".txt";
    ::setenv("LATINSQUARE_FRESH_REPORT", report.c_str(), 1);
    ::setenv("LC_ALL", "es_ES.UTF-8", 1);
    EXPECT_EXIT(SaveFirstStudyReport(report, stopFirst, approximations), ::testing::ExitedWithCode(0), "");
    ::unsetenv("LATINSQUARE_FRESH_REPORT");

    TempDir dir;
    const std::string cli = dir.Path("cli.txt");
    const CommandOutcome r = RunCliProcess({"power", "--size", "4", "--trials", "500", "--level", "0.98",
                                            "--distribution", "exponential", "--critical",
                                            approximations ? "approximation" : "report", "--output", cli},
                                           {"LC_ALL=es_ES.UTF-8"});
    ::unsetenv("LC_ALL");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The window's report ends saying which version made it and when.
    const std::string window = testing::WithoutProvenance(ReadBytes(report));
    std::remove(report.c_str());
    // The report rule's log: nine lines before the rows, seven for each row,
    // the notes (heading, Z's, B's) and a blank line; the approximations' 131.
    EXPECT_EQ(std::count(window.begin(), window.end(), '\n'), approximations ? 131 : 9 + 21 * 7 + 4);
    EXPECT_NE(window.find("Potencias con dif = 0,05 : \r\n"), std::string::npos);
    EXPECT_EQ(window, ReadBytes(cli));
}

TEST(PowerWindowFreshProcess, FirstStudyLogIsByteForByteTheCommandLineLog)
{
    ExpectWindowLogIsTheCommandLineLog(false);
}

// A stopped study puts both generators back: the next one is the command line's.
TEST(PowerWindowFreshProcess, AStudyAfterAStoppedOneLogsByteForByteAsTheCommandLine)
{
    ExpectWindowLogIsTheCommandLineLog(true);
}

} // namespace
// "Aproximaciones clásicas" is the study of the approximations, the tool's
// --critical approximation, whose logs every earlier version gave.
TEST(PowerWindowFreshProcess, ClassicalApproximationsLogByteForByteAsTheCommandLine)
{
    ExpectWindowLogIsTheCommandLineLog(false, true);
}

} // namespace ls::app
