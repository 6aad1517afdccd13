#pragma once

#include "core/summary/diagnostics.h"

#include <QByteArray>
#include <QSize>

#include <string>
#include <vector>

namespace ls::app {

class Chart;

// One plot of the analysis: what the charts of the residuals show of it.
struct ResidualPoint {
    double fitted = 0.0;
    double residual = 0.0;
    double standardized = 0.0;
};

std::vector<ResidualPoint> ResidualPoints(const Diagnostics& diagnostics);

// The normal Q-Q plot of the standardized residuals with its reference
// line through the quartiles, and the residuals against the fitted values
// with the line of zero: titles, legends, crosses and lines.
void DrawNormalQq(Chart& chart, const std::vector<ResidualPoint>& points);
void DrawResidualsAgainstFitted(Chart& chart, const std::vector<ResidualPoint>& points);

// The size of each chart drawn without a window.
inline constexpr QSize ResidualChartSize(560, 440);

// Both charts side by side in one picture, as "SVG", "PDF", "PNG" or "BMP".
// Needs a QApplication; empty when the format cannot be written.
QByteArray EncodeResidualCharts(const std::vector<ResidualPoint>& points, const char* format);

} // namespace ls::app
