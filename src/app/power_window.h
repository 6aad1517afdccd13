#pragma once

#include "app/child_window.h"
#include "core/power/power.h"

#include <QFutureWatcher>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace ls::app {

class GroupedSpinBox;
class Chart;
class PowerChartPlotter;

// How a study on the worker ended: run to its end, stopped, or failed.
struct StudyOutcome {
    bool cancelled = false;
    std::exception_ptr error;
    ls::ReportLines notes; // the study's, when it ran to its end
};

// A power study of its own: the settings across the top, the chart of the
// tests' estimated power against the difference between treatments (the
// four rank tests, and the classical F where the tests are decided as their
// reports decide them), the legend, the study's notes and the log of the
// last run, which the user may read and save.
// The study runs on the work thread; its rows and log lines come back to
// this window's thread as they are ready.
class PowerWindow : public ChildWindow {
    Q_OBJECT
public:
    // What runs a study on the work thread, from the session's generators:
    // ls::PowerStudy, or for a test one that holds it where the test needs it.
    using StudyFunction = std::function<ls::ReportLines(const ls::PowerSettings&, const std::string& caption,
                                             const ls::PowerLogSink&, const ls::PowerRowSink&, char decimalSeparator,
                                             ls::PowerGenerators&, int threads, const ls::Progress&)>;

    explicit PowerWindow(QWidget* parent = nullptr, StudyFunction study = ls::PowerStudy);
    ~PowerWindow() override;

    QMenu* ChildMenu() override;

    const ls::PowerSettings& Settings() const { return settings_; }
    // The rows of the last study, as drawn.
    const std::vector<ls::PowerRow>& Rows() const { return rows_; }
    // The log as the report writes it, one entry per line (UTF-8).
    std::vector<std::string> LogLines() const;
    bool Running() const { return running_; }

    QSpinBox* SizeSpin() const { return sizeSpin_; }
    GroupedSpinBox* TrialsSpin() const { return trialsSpin_; }
    QToolButton* LevelButton() const { return levelButton_; }
    QToolButton* DistributionButton() const { return distributionButton_; }
    QToolButton* CriticalButton() const { return criticalButton_; }
    QMenu* CriticalMenu() const { return criticalMenu_; }
    // The notes of the last study below the chart: the columns that cannot
    // reach their level or are conservative by construction.
    QLabel* Notes() const { return notes_; }
    QPushButton* RunButton() const { return runButton_; }
    QMenu* LevelMenu() const { return levelMenu_; }
    QMenu* DistributionMenu() const { return distributionMenu_; }
    Chart* PowerChart() const { return chart_; }
    QSplitter* Splitter() const { return splitter_; }
    QFrame* Legend() const { return legend_; }
    QPlainTextEdit* Log() const { return log_; }

public slots:
    void ShowLevelMenu();
    void ShowDistributionMenu();
    void ShowCriticalMenu();
    // What the item `item` of the level menu (90%, 95%, 98%, 99%) or of the
    // distribution menu (uniform, exponential, triangular) sets.
    void ChooseLevel(int item);
    void ChooseDistribution(int item);
    // Item 0 of the tests' menu decides each test as its report does, item 1
    // ("Aproximaciones clásicas") each rank test by its approximation.
    void ChooseCritical(int item);
    void SetSize(int position);
    void SetTrials(int position);
    // Starts the study on the work thread and returns; StudyEnded tells when it is over.
    void RunStudy();
    // Stops the running study soon: the chart, the log and the generators
    // are then as they were before it started.
    void CancelWork() override;
    void Retranslate() override;
    // The file commands let an ls::IoError escape to the application-wide
    // error display; the window stays as it was.
    void SaveChart();
    void SaveLog();

signals:
    // Another difference of the running study is on the chart and in the
    // log; `count` differences so far.
    void DifferenceShown(int count);
    // The study started by RunStudy has ended: finished, stopped or failed.
    void StudyEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* CreateSettingsPanel();
    void CreateSettingBoxes(QGridLayout* grid);
    void CreateSettingButtons(QGridLayout* grid);
    void CreatePopups();
    QSplitter* CreateSplitter();
    QWidget* CreateBottomPart();
    void CreateMenu();
    void FitLogScrollBar();
    // The legend's entries for the series drawn: with F or without.
    void ShowLegend(bool classicalF);
    void ShowNotes(const ls::ReportLines& notes);
    // What the worker hands back, applied only while study `study` runs.
    void ShowRow(int study, const ls::PowerRow& row);
    void ShowLine(int study, const QString& line);
    void EndStudy();
    void StopAndWait();

    ls::PowerSettings settings_;
    std::vector<ls::PowerRow> rows_;
    bool rowsHaveF_ = false; // rows_ come from a study under the report rule
    bool running_ = false;

    // The running study: its number, the plotter drawing its rows, the log
    // lines still to come for its last row, the rows shown so far, and the
    // chart's rows and log as they were before it, put back if it is stopped.
    StudyFunction studyFunction_;
    int study_ = 0;
    std::unique_ptr<PowerChartPlotter> plotter_;
    int linesToCome_ = 0;
    int shown_ = 0;
    std::vector<ls::PowerRow> rowsBefore_;
    bool rowsBeforeHaveF_ = false;
    QString logBefore_;
    QString notesBefore_;
    std::atomic<bool> stop_{false};
    QFutureWatcher<StudyOutcome>* worker_;

    // The save dialogs offer the name last chosen in this window.
    QString chartFileName_ = tr("grafica potencia.bmp");
    QString reportFileName_ = tr("reporte.txt");

    QSpinBox* sizeSpin_ = nullptr;
    GroupedSpinBox* trialsSpin_ = nullptr;
    QToolButton* levelButton_ = nullptr;
    QToolButton* distributionButton_ = nullptr;
    QToolButton* criticalButton_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QMenu* levelMenu_ = nullptr;
    QMenu* distributionMenu_ = nullptr;
    QMenu* criticalMenu_ = nullptr;
    QGridLayout* legendGrid_ = nullptr;
    QLabel* notes_ = nullptr;
    Chart* chart_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QFrame* legend_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace ls::app
