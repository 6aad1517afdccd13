#pragma once

#include "app/child_window.h"
#include "app/residual_chart.h"

#include <QString>

#include <vector>

class QSplitter;

namespace ls::app {

class Chart;

// The residuals of an analysis of variance drawn twice: the normal Q-Q plot
// of the standardized residuals and the residuals against the fitted
// values, with commands to save or copy either chart. The window holds its
// own copy of the points.
class ResidualWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit ResidualWindow(QWidget* parent = nullptr);

    void Draw(const std::vector<ResidualPoint>& points);
    QMenu* ChildMenu() override { return menu_; }

public slots:
    // The file commands let an ls::IoError escape to the application-wide
    // error display; the window stays as it was.
    void SaveQqChart();
    void SaveFittedChart();
    void CopyQqChart();
    void CopyFittedChart();

private:
    void SaveChart(Chart* chart);

    Chart* qqChart_;
    Chart* fittedChart_;
    QSplitter* splitter_;
    QMenu* menu_;
    // The save dialog offers the name last chosen in this window.
    QString chartFileName_ = tr("residuos.png");
};

} // namespace ls::app
