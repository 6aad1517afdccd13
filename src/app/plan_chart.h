#pragma once

#include "core/planning/planning.h"

#include <QByteArray>
#include <QSize>

#include <string>
#include <vector>

namespace ls::app {

class Chart;

// The size of a plan chart drawn without a window; its legend goes below.
inline constexpr QSize PlanChartSize(800, 500);

// The power of the F test against the number of squares, with crosses at
// each number, and the target power as a red line across: the title, axes
// and legend set, the range fitted.
void DrawPlan(Chart& chart, const std::vector<PlanLine>& lines, double targetPower);

// The chart of a plan encoded as `format` ("PNG", "BMP", "SVG" or "PDF");
// empty when it cannot be encoded. Needs a QApplication.
QByteArray EncodePlanChart(const std::vector<PlanLine>& lines, double targetPower, const char* format,
                           const QSize& size = PlanChartSize);

} // namespace ls::app
