#pragma once

#include "app/child_window.h"
#include "core/statistics/exact_distribution.h"

#include <QString>

class QAction;
class QSplitter;

namespace ls::app {

class TRChart;

// The exact null distribution of C or M drawn twice, as probabilities and
// as the cumulative distribution, with commands to save either chart as a
// bitmap, copy it, or write the distribution as a text table. The window
// holds its own copy of the distribution.
class TGrafica : public ChildWindow {
    Q_OBJECT
public:
    explicit TGrafica(QWidget* parent = nullptr);

    // `kind` is the statistic's letter in lower case: "c" or "m".
    void SetDistribution(const ls::ExactDistribution& distribution, const QString& title, const QString& kind);
    void Graficar();
    QMenu* ChildMenu() override;

    TRChart* Graph() const { return graph_; }
    TRChart* Graph2() const { return graph2_; }
    QSplitter* Splitter1() const { return splitter1_; }

public slots:
    // The file commands let an ls::IoError escape to the application-wide
    // error display; the window stays as it was.
    void GuardarGrfica1Click();
    void GuardaGrficaAcumulada1Click();
    void GuardarDatos1Click();
    void CopiarGrfica1Click();
    void Copiar1Click();

private:
    void CreateMenu();
    void SaveChart(TRChart* chart);

    TRChart* graph_;
    TRChart* graph2_;
    QSplitter* splitter1_;
    QMenu* menu_;

    ls::ExactDistribution exact_;
    QString exactTitle_;
    QString exactKind_;

    // The save dialogs offer the name last chosen in this window.
    QString chartFileName_ = QStringLiteral("grafica.bmp");
    QString dataFileName_ = QStringLiteral("datos.txt");
};

} // namespace ls::app
