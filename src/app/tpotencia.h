#pragma once

#include "app/child_window.h"
#include "core/power/power.h"

#include <QString>

#include <string>
#include <vector>

class QAction;
class QFrame;
class QGridLayout;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace ls::app {

class GroupedSpinBox;
class TRChart;

// A power study of its own: the settings across the top, the chart of the
// four tests' estimated power against the difference between treatments,
// the legend and the log of the last run, which the user may edit and save.
class TPotencia : public ChildWindow {
    Q_OBJECT
public:
    explicit TPotencia(QWidget* parent = nullptr);

    QMenu* ChildMenu() override;

    const ls::PowerSettings& Settings() const { return settings_; }
    // The rows of the last study, as drawn.
    const std::vector<ls::PowerRow>& Rows() const { return rows_; }
    // The log as the report writes it, one entry per line (UTF-8).
    std::vector<std::string> LogLines() const;
    bool Running() const { return running_; }

    QSpinBox* UpDown1;          // size of the square
    GroupedSpinBox* UpDown2;    // number of trials
    QToolButton* BtnSig;
    QToolButton* BtnDist;
    QPushButton* BtnCalcular;
    QMenu* PopupNivel;
    QMenu* PopupDist;
    QAction* N901;
    QAction* N951;
    QAction* N981;
    QAction* N991;
    QAction* Uniforme1;
    QAction* Exponencial1;
    QAction* Triangular1;
    TRChart* Graph;
    QSplitter* Splitter1;
    QFrame* Leyenda;
    QPlainTextEdit* Reporte;
    QMenu* Potencia1;
    QAction* GuardarGrafica1;
    QAction* GuardarReporte1;

public slots:
    void BtnSigClick();
    void N901Click();
    void N951Click();
    void N981Click();
    void N991Click();
    void BtnDistClick();
    void Uniforme1Click();
    void Exponencial1Click();
    void Triangular1Click();
    void UpDown1Click(int position);
    void UpDown2Click(int position);
    void BtnCalcularClick();
    // The file commands let an ls::IoError escape to the application-wide
    // error display; the window stays as it was.
    void GuardarGrafica1Click();
    void GuardarReporte1Click();

signals:
    // Another difference of the running study is on the chart and in the
    // log, and the window has been repainted; `count` differences so far.
    void DifferenceShown(int count);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormClose(QCloseEvent* event);
    void SetLevel(double level, const QString& percent);
    void SetDistribution(int distribution, const QString& caption);
    QWidget* CreateSettingsPanel();
    void CreateSettingBoxes(QGridLayout* grid);
    void CreateSettingButtons(QGridLayout* grid);
    void CreatePopups();
    QSplitter* CreateSplitter();
    QWidget* CreateBottomPart();
    void CreateMenu();
    void FitLogScrollBar();

    ls::PowerSettings settings_;
    std::vector<ls::PowerRow> rows_;
    bool running_ = false;

    // The save dialogs offer the name last chosen in this window.
    QString chartFileName_ = QStringLiteral("grafica potencia.bmp");
    QString reportFileName_ = QStringLiteral("reporte.txt");
};

} // namespace ls::app
