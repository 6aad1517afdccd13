#include "app/power_chart.h"

#include "app/chart.h"

#include <QCoreApplication>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct PowerChartTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::PowerChart)
};

namespace {
constexpr double Margin = 2.0;
}

// Made at each call, so that the names are in the language of the moment.
// The F series is drawn last, over the rank tests: the test most users report.
std::vector<PowerSeries> PowerChartSeries(bool classicalF)
{
    std::vector<PowerSeries> series{
        {PowerChartTexts::tr("Prueba C"), QColor(255, 0, 0), &PowerRow::pC, 0, 1},
        {PowerChartTexts::tr("Prueba de Bennett"), QColor(0, 0, 255), &PowerRow::pB, 1, 0},
        {PowerChartTexts::tr("Prueba M"), QColor(0, 128, 0), &PowerRow::pM, 1, 1},
        {PowerChartTexts::tr("Prueba de Zimmerman"), QColor(0, 0, 0), &PowerRow::pZ, 0, 0},
    };
    if (classicalF)
        series.push_back({PowerChartTexts::tr("Prueba F"), QColor(230, 120, 0), &PowerRow::pF, 0, 2});
    return series;
}

void SetUpPowerChart(Chart& chart, bool classicalF)
{
    chart.SetCaption(PowerChartTexts::tr("Potencias"));
    chart.SetIdAbscissa(PowerChartTexts::tr("Diferencia entre parámetros de localización"));
    chart.SetIdOrdinate(PowerChartTexts::tr("Potencia Estimada"));
    chart.SetAxisDecimals(2, 2);
    std::vector<LegendEntry> legend;
    for (const PowerSeries& series : PowerChartSeries(classicalF))
        legend.push_back({series.color, series.test, series.legendRow, series.legendColumn});
    chart.SetLegend(legend);
}

void PowerChartPlotter::Draw(const PowerRow& row)
{
    const auto& series = series_;
    // The first difference starts every line where it stands, so it draws
    // a line of length zero at (0, power).
    if (row.dif == 0.0)
        for (std::size_t k = 0; k < series.size(); ++k)
            previous_[k] = QPointF(0.0, row.*series[k].power);
    for (std::size_t k = 0; k < series.size(); ++k) {
        const QPointF point(row.dif, row.*series[k].power);
        chart_.SetDataColor(series[k].color);
        chart_.MoveTo(previous_[k].x(), previous_[k].y());
        chart_.DrawTo(point.x(), point.y());
        previous_[k] = point;
        chart_.MarkAt(point.x(), point.y());
    }
    chart_.AutoRange(Margin);
}

void DrawPowerStudy(Chart& chart, const std::vector<PowerRow>& rows, const QSize& size, bool classicalF)
{
    SetUpPowerChart(chart, classicalF);
    chart.resize(size);
    PowerChartPlotter plotter(chart, classicalF);
    for (const PowerRow& row : rows)
        plotter.Draw(row);
}

QByteArray EncodePowerChart(const std::vector<PowerRow>& rows, const char* format, const QSize& size,
                            bool classicalF)
{
    Chart chart;
    DrawPowerStudy(chart, rows, size, classicalF);
    return chart.Encode(format);
}

} // namespace ls::app
