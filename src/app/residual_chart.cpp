/*
 * Draws the two residual charts of an analysis, either on charts the caller owns or on two made
 * here for a single encoded picture. The diagnostics are first reduced to ResidualPoints; each
 * draw function then resets its chart through SetUp, adds the crosses and the line, and fits the
 * axes last. EncodeResidualCharts runs the same two functions and paints the results side by side,
 * on a vector device when the format has one and on an image otherwise.
 */
#include "app/residual_chart.h"

#include "app/chart.h"
#include "core/summary/normal_qq.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct ResidualChartTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::ResidualChart)
};

namespace {

// The marks, the lines and the legend all take their colours from these two, so the legend cannot
// differ from what is drawn.
const QColor kPoints = Qt::black;
const QColor kLine(200, 0, 0);
constexpr double kMargin = 4.0;

void SetUp(Chart& chart, const QString& caption, const QString& x, const QString& y, const QString& points,
           const QString& line)
{
    // Clearing first lets a chart be drawn again with other points without keeping the former
    // ones.
    chart.Clear();
    chart.SetCaption(caption);
    chart.SetIdAbscissa(x);
    chart.SetIdOrdinate(y);
    chart.SetAxisDecimals(2, 2);
    chart.SetHorizontalGrid(true);
    chart.SetLegend({{kPoints, points, 0, 0}, {kLine, line, 0, 1}});
}

void Marks(Chart& chart, const std::vector<double>& x, const std::vector<double>& y)
{
    chart.SetDataColor(kPoints);
    // The vectors are paired by index, so y must hold at least as many values as x.
    for (std::size_t k = 0; k < x.size(); ++k)
        chart.MarkAt(x[k], y[k]);
}

// The line a + b x across the horizontal extent of x.
void Line(Chart& chart, const std::vector<double>& x, double a, double b)
{
    // With no values minmax_element returns the end iterator, which must not be dereferenced.
    if (x.empty())
        return;
    // Two points are enough for a straight line: with x from -1.5 to 1.5, a = 0.1 and b = 1 it
    // runs from (-1.5, -1.4) to (1.5, 1.6).
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    chart.SetDataColor(kLine);
    chart.MoveTo(*low, a + b * *low);
    chart.DrawTo(*high, a + b * *high);
}

} // namespace

std::vector<ResidualPoint> ResidualPoints(const Diagnostics& diagnostics)
{
    std::vector<ResidualPoint> points;
    for (const PlotResidual& p : diagnostics.plots)
        points.push_back({p.fitted, p.residual, p.standardized});
    return points;
}

void DrawNormalQq(Chart& chart, const std::vector<ResidualPoint>& points)
{
    SetUp(chart, ResidualChartTexts::tr("Gráfica normal Q-Q de los residuos"), ResidualChartTexts::tr("Cuantiles teóricos"),
          ResidualChartTexts::tr("Residuos estandarizados"), ResidualChartTexts::tr("Residuos estandarizados"),
          ResidualChartTexts::tr("Recta por los cuartiles"));
    std::vector<double> standardized;
    for (const ResidualPoint& p : points)
        standardized.push_back(p.standardized);
    const NormalQqPlot plot = NormalQq(standardized);
    // The sample comes from the plot and not from `standardized`, because it is the plot's two
    // vectors that match index by index.
    Marks(chart, plot.theoretical, plot.sample);
    Line(chart, plot.theoretical, plot.intercept, plot.slope);
    // Comes after the marks and the line, so that the range can take in both.
    chart.AutoRange(kMargin);
}

void DrawResidualsAgainstFitted(Chart& chart, const std::vector<ResidualPoint>& points)
{
    SetUp(chart, ResidualChartTexts::tr("Residuos contra valores ajustados"), ResidualChartTexts::tr("Valores ajustados"),
          ResidualChartTexts::tr("Residuos"), ResidualChartTexts::tr("Residuos"), ResidualChartTexts::tr("Cero"));
    std::vector<double> fitted, residuals;
    for (const ResidualPoint& p : points) {
        fitted.push_back(p.fitted);
        residuals.push_back(p.residual);
    }
    Marks(chart, fitted, residuals);
    // Intercept and slope of zero give the horizontal line at 0, as wide as the fitted values.
    Line(chart, fitted, 0.0, 0.0);
    chart.AutoRange(kMargin);
}

QByteArray EncodeResidualCharts(const std::vector<ResidualPoint>& points, const char* format)
{
    Chart qq, fitted;
    qq.resize(ResidualChartSize);
    fitted.resize(ResidualChartSize);
    DrawNormalQq(qq, points);
    DrawResidualsAgainstFitted(fitted, points);
    // A chart's picture may differ from the size asked for, so each half takes the larger width
    // and the larger height: 560 x 440 and 580 x 430 give halves of 580 x 440 and a picture of
    // 1160 x 440.
    const QSize each = qq.PictureSize(ResidualChartSize).expandedTo(fitted.PictureSize(ResidualChartSize));
    const QSize picture(each.width() * 2, each.height());
    // Shared by the vector and the image output. It leaves the painter shifted to the right half,
    // so it may run only once on each painter.
    auto paint = [&](QPainter& painter) {
        painter.fillRect(QRect(QPoint(0, 0), picture), Qt::white);
        qq.Paint(painter, ResidualChartSize);
        painter.translate(each.width(), 0);
        fitted.Paint(painter, ResidualChartSize);
    };

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (const auto device = VectorDevice(QByteArray(format).toUpper(), buffer, picture, qq.logicalDpiX(),
                                         ResidualChartTexts::tr("Residuos"))) {
        QPainter painter;
        if (!painter.begin(device.get()))
            return {};
        // The device completes its output when the painter ends, so `bytes` may be read only after
        // end().
        paint(painter);
        painter.end();
        return QByteArray(format).toUpper() == "SVG" ? WithGenericFontFamily(bytes) : bytes;
    }
    // Reached when VectorDevice gives no device for the format. The painter has to end before the
    // image is saved.
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    if (!image.save(&buffer, format))
        return {};
    return bytes;
}

} // namespace ls::app
