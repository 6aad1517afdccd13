#pragma once

#include "core/planning/planning.h"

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

// Writes the chart of a plan to `path` (the file name's bytes) in `format`
// ("PNG", "BMP", "SVG" or "PDF"). Needs a QApplication; throws ls::IoError.
void RenderPlanChart(const std::vector<PlanLine>& lines, double targetPower, const std::string& path,
                     const char* format, const QSize& size = PlanChartSize);

} // namespace ls::app
