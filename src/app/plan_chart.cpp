#include "app/plan_chart.h"

#include "app/chart.h"

#include <QCoreApplication>

#include <algorithm>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct PlanChartTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::PlanChart)
};

namespace {
const QColor kPowerColor(0, 0, 255);
const QColor kTargetColor(255, 0, 0);
} // namespace

void DrawPlan(Chart& chart, const std::vector<PlanLine>& lines, double targetPower)
{
    chart.Clear();
    chart.SetCaption(PlanChartTexts::tr("Potencia de la prueba F según el número de cuadrados"));
    chart.SetIdAbscissa(PlanChartTexts::tr("Número de cuadrados"));
    chart.SetIdOrdinate(PlanChartTexts::tr("Potencia"));
    chart.SetAxisDecimals(0, 2);
    chart.SetHorizontalGrid(true);
    chart.SetLegend({{kPowerColor, PlanChartTexts::tr("Potencia de la prueba F"), 0, 0},
                     {kTargetColor, PlanChartTexts::tr("Potencia buscada"), 0, 1}});
    if (lines.empty())
        return;
    chart.SetDataColor(kPowerColor);
    QList<QPointF> points;
    for (const PlanLine& line : lines)
        points.append(QPointF(line.squares, line.power));
    chart.DrawPolyline(points);
    for (const QPointF& point : points)
        chart.MarkAt(point.x(), point.y());
    const double first = lines.front().squares;
    const double last = std::max(lines.back().squares, lines.front().squares + 1);
    chart.SetDataColor(kTargetColor);
    chart.MoveTo(first, targetPower);
    chart.DrawTo(last, targetPower);
    // Power lives in [0, 1]: the whole scale keeps the target line and the
    // curve in proportion, whatever the plan.
    const double margin = (last - first) * 0.02;
    chart.SetRange(QRectF(QPointF(first - margin, 0.0), QPointF(last + margin, 1.0)));
}

QByteArray EncodePlanChart(const std::vector<PlanLine>& lines, double targetPower, const char* format,
                           const QSize& size)
{
    Chart chart;
    chart.resize(size);
    DrawPlan(chart, lines, targetPower);
    return chart.Encode(format);
}

} // namespace ls::app
