#pragma once

#include "app/child_window.h"
#include "core/statistics/exact_distribution.h"

#include <QString>

class QAction;
class QSplitter;

namespace ls::app {

class Chart;

// The exact null distribution of C or M drawn twice, as probabilities and
// as the cumulative distribution, with commands to save either chart as a
// bitmap, copy it, or write the distribution as a text table. The window
// holds its own copy of the distribution.
class DistributionWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit DistributionWindow(QWidget* parent = nullptr);

    // `kind` is the statistic's letter in lower case: "c" or "m".
    void SetDistribution(const ls::ExactDistribution& distribution, const QString& title, const QString& kind);
    void Draw();
    QMenu* ChildMenu() override;
    // The axes and legends in the new language; the title is the analysis's.
    void Retranslate() override;

public slots:
    // The file commands let an ls::IoError escape to the application-wide
    // error display; the window stays as it was.
    void SaveProbabilityChart();
    void SaveCumulativeChart();
    void SaveTable();
    void CopyProbabilityChart();
    void CopyCumulativeChart();

private:
    void CreateMenu();
    void SaveChart(Chart* chart);

    Chart* probabilityChart_;
    Chart* cumulativeChart_;
    QSplitter* splitter_;
    QMenu* menu_;

    ls::ExactDistribution exact_;
    QString exactTitle_;
    QString exactKind_;

    // The save dialogs offer the name last chosen in this window.
    QString chartFileName_ = tr("grafica.bmp");
    QString dataFileName_ = tr("datos.txt");
};

} // namespace ls::app
