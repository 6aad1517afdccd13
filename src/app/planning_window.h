#pragma once

#include "app/child_window.h"
#include "core/planning/plan_report.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace ls::app {

class Chart;

// "Planificación": how many squares an experiment needs. The inputs across
// the top (size, sigma or a coefficient of variation and a mean, the effect
// as a difference, means or Cohen's f, alpha, the power sought, rows and
// columns, how many squares to list), the power of the treatment F test by
// number of squares in a table and a chart with the target line, the
// smallest number of squares and the smallest detectable difference below,
// and a button that draws the chosen plan into a new editor. Everything is
// computed again at each change of an input: it takes milliseconds.
class PlanningWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit PlanningWindow(QWidget* parent = nullptr);

    QMenu* ChildMenu() override { return menu_; }
    void Retranslate() override;

    // The request the inputs make, or the reason they make none.
    struct Inputs {
        std::optional<PlanRequest> request;
        QString problem;
    };
    Inputs ReadInputs() const;
    // The last plan computed (none while the inputs are incomplete).
    const std::optional<PlanResult>& Result() const { return result_; }
    // The report of the last plan, as "Guardar &Reporte..." writes it.
    std::vector<std::string> ReportLines() const;

    void Recompute();
    void SaveChart();
    void SaveReport();
    // Asks for the plan of the number of squares chosen.
    void DrawPlan();

signals:
    // The plan of `squares` n x n squares is to be drawn into a new editor:
    // Latin squares, or a Williams cross-over design.
    void PlanAsked(int n, int squares, ls::PlanLayout layout);

private:
    QWidget* CreateInputs();
    QWidget* CreateResults();
    void CreateMenu();
    void ShowResult();
    void ShowProblem(const QString& problem);
    // The inputs a Williams design fixes or steps: the blocking, the squares.
    void FollowDesign();
    bool Williams() const;

    QSpinBox* sizeSpin_ = nullptr;
    QComboBox* sigmaKind_ = nullptr;
    QDoubleSpinBox* sigmaSpin_ = nullptr;
    QDoubleSpinBox* meanSpin_ = nullptr;
    QComboBox* effectKind_ = nullptr;
    QLineEdit* effectEdit_ = nullptr;
    QDoubleSpinBox* alphaSpin_ = nullptr;
    QDoubleSpinBox* powerSpin_ = nullptr;
    QComboBox* rowsChoice_ = nullptr;
    QComboBox* columnsChoice_ = nullptr;
    QSpinBox* squaresSpin_ = nullptr;
    QComboBox* designChoice_ = nullptr;
    // The rows' and columns' choices of Latin squares, kept while a Williams
    // design shows its own.
    int latinRows_ = 0, latinColumns_ = 0;
    QTableWidget* table_ = nullptr;
    Chart* chart_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* efficiency_ = nullptr; // a Williams design's direct efficiency
    QSpinBox* planSquaresSpin_ = nullptr;
    QPushButton* drawButton_ = nullptr;
    QMenu* menu_ = nullptr;
    std::optional<PlanRequest> request_;
    std::optional<PlanResult> result_;
    QString chartFileName_;
    QString reportFileName_;
};

} // namespace ls::app
