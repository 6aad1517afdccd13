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

// The series in the order they are drawn at every difference: the four rank
// tests, and the classical F last where the study has it (the report rule).
std::vector<PowerSeries> PowerChartSeries(bool classicalF = false);

// Title, axis titles, axis labels and legend of an empty power chart.
void SetUpPowerChart(Chart& chart, bool classicalF = false);

// Draws a study's rows one difference at a time: each series goes on from
// its previous point to the new one, gets a cross there, and the axes are
// fitted to everything drawn so far.
class PowerChartPlotter {
public:
    explicit PowerChartPlotter(Chart& chart, bool classicalF = false)
        : chart_(chart), series_(PowerChartSeries(classicalF)), previous_(series_.size())
    {
    }
    void Draw(const PowerRow& row);

private:
    Chart& chart_;
    std::vector<PowerSeries> series_;
    std::vector<QPointF> previous_;
};

// The size of a power chart drawn without a window; its legend goes below.
inline constexpr QSize PowerChartSize(800, 500);

// Draws a whole study on an empty chart, resized to `size`.
// `classicalF`: the rows hold the F column, drawn as a fifth series.
void DrawPowerStudy(Chart& chart, const std::vector<PowerRow>& rows, const QSize& size = PowerChartSize,
                    bool classicalF = false);

// The chart of a whole study encoded as `format` ("PNG", "BMP", "SVG" or
// "PDF"); empty when it cannot be encoded. Needs a QApplication.
QByteArray EncodePowerChart(const std::vector<PowerRow>& rows, const char* format, const QSize& size = PowerChartSize,
                            bool classicalF = false);

} // namespace ls::app
