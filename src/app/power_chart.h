#pragma once

#include "core/power/power.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>

#include <array>
#include <string>
#include <vector>

namespace ls::app {

class Chart;

// One test's line on the power chart.
struct PowerSeries {
    QString test;   // the legend's label
    QColor color;
    double PowerRow::*power;
    // Its place in the legend: Zimmerman over Bennett, C over M to their
    // right.
    int legendRow;
    int legendColumn;
};

// The four series in the order they are drawn at every difference.
std::array<PowerSeries, 4> PowerChartSeries();

// Title, axis titles, axis labels and legend of an empty power chart.
void SetUpPowerChart(Chart& chart);

// Draws a study's rows one difference at a time: each series goes on from
// its previous point to the new one, gets a cross there, and the axes are
// fitted to everything drawn so far.
class PowerChartPlotter {
public:
    explicit PowerChartPlotter(Chart& chart) : chart_(chart) {}
    void Draw(const PowerRow& row);

private:
    Chart& chart_;
    std::array<QPointF, 4> previous_{};
};

// The size of a power chart drawn without a window; its legend goes below.
inline constexpr QSize PowerChartSize(800, 500);

// Draws a whole study on an empty chart, resized to `size`.
void DrawPowerStudy(Chart& chart, const std::vector<PowerRow>& rows, const QSize& size = PowerChartSize);

// The chart of a whole study encoded as `format` ("PNG", "BMP", "SVG" or
// "PDF"); empty when it cannot be encoded. Needs a QApplication.
QByteArray EncodePowerChart(const std::vector<PowerRow>& rows, const char* format, const QSize& size = PowerChartSize);

} // namespace ls::app
