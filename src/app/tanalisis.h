#pragma once

#include "app/child_window.h"
#include "core/analysis/evidence.h"
#include "core/statistics/exact_distribution.h"
#include "core/square/layout.h"
#include "core/statistics/treatment_sequence.h"

#include <QString>

class QAction;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QScrollBar;
class QToolBar;
class QToolButton;

namespace ls::app {

class RadioGroup;
class TNTabEd;

// The analysis window: the observations of one table file, the choice of
// approach, test and significance, and the report of the last test.
class TAnalisis : public ChildWindow {
    Q_OBJECT
public:
    explicit TAnalisis(QWidget* parent = nullptr);
    // Loads FileToAnalyse, or asks for a file and sets FileChosen. Throws
    // IoError when the file cannot be opened.
    void StartUp();

    QMenu* ChildMenu() override { return Anlisis1; }
    void ChildActivated() override;
    void ChildDeactivated() override;

    // Control events and commands.
    void RadioGroup1Click();
    void ScrollBar1Change();
    void SpeedButton1Click();
    void Exportar1Click();
    void veClick();

    // The layout the tests take, shown read-only beside the data; a table
    // file brings the cyclic one, a long CSV its own.
    void UseLayout(const TreatmentLayout& layout);
    const TreatmentLayout& Layout() const { return layout_; }

    double Alpha() const { return alpha_; }
    bool ExactAvailable() const { return exactAvailable_; }
    int ExactCount() const { return exact_.K(); }
    const ExactDistribution& ExactTable() const { return exact_; }
    QString ExactTitle() const { return exactTitle_; }
    QString ExactKind() const { return exactKind_; }

    TNTabEd* Datos;
    TNTabEd* RefTratamientos;
    RadioGroup* RadioGroup1;
    RadioGroup* RadioGroup2;
    QLabel* LabelConf;
    QScrollBar* ScrollBar1;
    QCheckBox* MostrarValoresP; // "Mostrar valores p": the block below each report
    QPlainTextEdit* Reporte;
    QToolButton* SpeedButton1;
    QToolButton* ve;
    QMenu* Anlisis1;
    QAction* Exportar1;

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
    void MostrarValoresPClick();
    QWidget* CreateLayoutPanel();
    void ArrangeDataArea();
    void KeepDataRowsInSight();
    // Loads a table file or a long CSV into Datos and its layout beside it;
    // false when the file was refused.
    bool LoadSquare(const QString& path);
    // The layout a table file means: the cyclic square of Datos' columns.
    void UseCyclicLayout();

    ReportLines RunChosenTest(int n);
    TestKind ChosenTest() const;
    void AppendPValues(ReportLines& lines, TestEvidence& evidence, const LatinSquareSample& sample,
                       const TreatmentLayout& layout);
    void KeepExact(const SequenceTestResult& result, TestKind test, int n);

    double alpha_ = 0.05;
    bool exactAvailable_ = false;
    ExactDistribution exact_;
    QString exactTitle_;
    QString exactKind_;
    TreatmentLayout layout_;
    QBoxLayout* dataArrangement_ = nullptr;
    QScrollArea* dataScroller_ = nullptr;
    QGroupBox* options_ = nullptr;
};

// The organisation and application name of the workbench's settings.
inline const QString kSettingsName = QStringLiteral("latinsquare");

// Where the workbench keeps what it computes once for later runs (the exact
// tables of size 4): the user's cache folder for the program.
std::string CacheFolder();

// The monospaced font of the report panes.
QFont ReportFont();

} // namespace ls::app
