#pragma once

#include "app/child_window.h"
#include "app/residual_chart.h"
#include "app/settings.h"
#include "core/files/long_csv.h"
#include "core/analysis/evidence.h"
#include "core/pipeline/analysis_pipeline.h"
#include "core/statistics/exact_distribution.h"
#include "core/square/layout.h"
#include "core/square/square_selection.h"
#include "core/statistics/treatment_sequence.h"
#include "core/summary/summary_report.h"
#include "core/text/report_lines.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QAction;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QToolBar;
class QToolButton;
class QComboBox;

namespace ls::app {

class AnalysisWorker;
class ComparisonPanel;
class DataGrid;
class FieldSquaresBox;
class RadioGroup;

// The analysis window: the observations of one table file, the choice of
// approach, test and significance, and the report of the last test.
class AnalysisWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit AnalysisWindow(QWidget* parent = nullptr);
    // Waits for a running analysis to stop.
    ~AnalysisWindow() override;
    // Loads the table file or long CSV chosen in "Análisis de &Datos..." and
    // names it in the caption; false when the file was refused. Throws
    // IoError when the file cannot be opened.
    bool Open(const QString& path);
    // Loads the table an editor has just saved to `path`, named in the
    // caption as an opened file is. Throws IoError.
    void OpenSaved(const QString& path);

    QMenu* ChildMenu() override { return menu_; }
    void ChildActivated() override;
    void ChildDeactivated() override;
    // Stops a running analysis; the report stays as it was.
    void CancelWork() override;
    void Retranslate() override;
    // Whether an analysis is running on the worker thread.
    bool Busy() const;

    // Control events and commands.
    void ChooseApproach();
    void SetLevel();
    void Analyse();
    void ExportReport();
    void ShowExactDistribution();
    void ShowResiduals();

    // The layout the tests take, shown read-only beside the data; a table
    // file brings the cyclic one, a long CSV its own.
    void UseLayout(const TreatmentLayout& layout);
    // The treatments' labels (labels[t - 1]) the reports name them by, as an
    // editor hands its square over; their numbers when none are given.
    void UseLabels(std::vector<std::string> labels) { labels_ = std::move(labels); }
    const TreatmentLayout& Layout() const { return layout_; }

    double Alpha() const { return alpha_; }
    int ExactCount() const { return exact_.K(); }
    const ExactDistribution& ExactTable() const { return exact_; }
    QString ExactTitle() const { return exactTitle_; }
    QString ExactKind() const { return exactKind_; }

    // Field data: shows the square chosen when a file has several.
    void ChooseSquare();
    // Lost plots or several squares: analysed by least squares, and the
    // tests that need one whole square are not offered.
    bool HasFieldData() const;

signals:
    // "Ver exacta..." asks for the exact distribution of the last sequence test.
    void DistributionAsked(const ExactDistribution& distribution, const QString& title, const QString& kind);
    // An analysis has ended: its report is shown, or it was stopped.
    void AnalysisEnded();
    // "Ver residuos..." asks for the residual charts of the last analysis of variance.
    void ResidualsAsked(const std::vector<ResidualPoint>& points);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolBar* CreateToolBar();
    QScrollArea* CreateDataArea();
    QGroupBox* CreateOptions();
    QPlainTextEdit* CreateReport();
    void CreateMenu();
    void ConnectCommands();

    QCheckBox* CreatePValueBox();
    void RememberPValueChoice();
    QCheckBox* CreateSummaryBox();
    void RememberSummaryChoice();
    // What decides the report's text besides the data and the test.
    QCheckBox* CreateCarryoverBox();
    void ChooseCarryover();
    struct ReportOptions {
        double alpha = 0.05;
        bool pValues = true;
        bool summary = true;
        bool carryover = false;
        friend bool operator==(const ReportOptions&, const ReportOptions&) = default;
    };
    ReportOptions CurrentOptions() const;
    void RefreshReport();
    void ShowWhetherCurrent();
    void ShowLevel();
    QWidget* CreateLayoutPanel();
    void ArrangeDataArea();
    void KeepDataRowsInSight();
    void FitReportPane();
    // Loads a table file or a long CSV into observationsGrid_ and its layout beside it;
    // false when the file was refused. `sheet`: the workbook's sheet chosen, if any.
    bool LoadSquare(const QString& path, QString* sheet = nullptr);
    // The layout a table file means: the cyclic square of observationsGrid_' columns.
    void UseCyclicLayout();

    TestKind ChosenTest() const;
    // Shows why a table of `n` columns is not analysed; false when it is.
    bool RefuseSize(int n);
    void ShowOutcome();
    FieldSquaresBox* CreateSquareOptions();
    void UseSquares(std::vector<FieldSquare> squares, std::vector<std::string> names);
    // Shows the square squareOptions_ shows, and its layout.
    void ShowSquare();
    // The shown square as the grid now holds it.
    FieldSquare EditedSquare() const;
    // Every square with the shown one as the grid now holds it.
    std::vector<FieldSquare> CurrentSquares() const;
    void OfferTestsForTheData();
    PlotNames plotNames_; // the rows' and columns' names a long CSV gave
    std::vector<std::string> labels_;
    // A long CSV's squares (the shown one as last kept; the grid holds its
    // edits), none for a table file, and how their rows and columns block.
    FieldSquaresBox* squareOptions_ = nullptr;

    double alpha_ = 0.05;
    ReportOptions runningOptions_;
    std::optional<ReportOptions> shownOptions_; // of the report shown
    bool refreshPending_ = false; // an option changed while an analysis ran
    QLabel* staleNote_ = nullptr;
    ExactDistribution exact_;
    QString exactTitle_;
    QString exactKind_;
    TreatmentLayout layout_;
    bool reported_ = false; // the report pane shows an analysis, not its first text
    QBoxLayout* dataArrangement_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QScrollArea* dataScroller_ = nullptr;
    QGroupBox* options_ = nullptr;
    AnalysisWorker* worker_;
    DataGrid* observationsGrid_ = nullptr;
    DataGrid* layoutGrid_ = nullptr;
    RadioGroup* approachGroup_ = nullptr;
    RadioGroup* testGroup_ = nullptr;
    QLabel* levelLabel_ = nullptr;
    QScrollBar* levelBar_ = nullptr;
    QCheckBox* pValueBox_ = nullptr; // "Mostrar valores p": the block below each report
    ComparisonPanel* comparisonPanel_ = nullptr;
    QCheckBox* summaryBox_ = nullptr; // "Mostrar resumen": the summary of the analysis of variance
    QCheckBox* carryoverBox_ = nullptr; // "Efecto residual (cross-over)"
    // What the last analysis showed, for the HTML export and the residual
    // charts; none before any, or after a refusal.
    std::optional<AnalysisResult> shown_;
    QPlainTextEdit* report_ = nullptr;
    QToolButton* analyseButton_ = nullptr;
    QToolButton* exactButton_ = nullptr;
    QToolButton* residualButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* exportAction_ = nullptr;
};

// The monospaced font of the report panes.
QFont ReportFont();

} // namespace ls::app
