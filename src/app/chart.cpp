/*
 * Draws a plotter-style chart on Qt Charts and turns the same drawing into bitmaps, SVG, PDF or a
 * clipboard image. Lines become Qt series, while spikes, steps and crosses are kept as mark series
 * that an overlay item paints from a path. Each drawing call also widens a bounding box, so the
 * fit to that box has to come after the drawing. A change of axis range or plot area, by program,
 * zoom or resize, places the ticks anew and repaints the marks. The exports share one paint
 * routine, which lays the chart out at the wanted size for a moment and then puts the old size
 * back.
 */
#include "app/chart.h"

#include "core/files/io_error.h"
#include "core/files/text_file.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QGraphicsItem>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QtCharts/QLineSeries>
#include <QtCharts/QCategoryAxis>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <memory>

namespace ls::app {

namespace {

// In the plot's own units. The overlay's bounding rectangle is widened by the same amount, so
// longer arms stay covered.
constexpr int CrossArm = 3;
// Points closer than this share one spike or one step.
constexpr double ColumnWidth = 0.5;

// Plot coordinates of a value, from the range shown.
struct PlotMapping {
    // Screen style: top() is the upper edge and y grows downwards.
    QRectF plot;
    // Here top() holds the lowest value shown, so Y counts up from the plot's bottom. With a plot
    // from 0 to 200 and a range from 0 to 10, the value 2.5 lands at 200 - 0.25 * 200 = 150.
    QRectF shown;
    double X(double x) const { return plot.left() + (x - shown.left()) / shown.width() * plot.width(); }
    double Y(double y) const { return plot.bottom() - (y - shown.top()) / shown.height() * plot.height(); }
    double ClampY(double y) const { return std::clamp(y, plot.top(), plot.bottom()); }
    // The small tolerance keeps a value that lies exactly on the range's edge when rounding puts
    // it just outside.
    bool InsideX(double px) const { return px >= plot.left() - 1e-6 && px <= plot.right() + 1e-6; }
    // Positions 100.1 and 100.2 give 200.2 and 200.4 and share column 200, which is drawn at 200 *
    // 0.5 = 100.
    long Column(double px) const { return std::lround(px / ColumnWidth); }
};

// Collects one top per column first and draws afterwards, so the masses may come in any order.
void AddSpikes(QPainterPath& path, const QList<QPointF>& masses, const PlotMapping& map)
{
    // The tallest mass of each column, bottom-up in plot coordinates.
    std::map<long, double> tops;
    for (const QPointF& mass : masses) {
        const double px = map.X(mass.x());
        if (!map.InsideX(px))
            continue;
        const double py = map.Y(mass.y());
        // If the column already has a top, emplace leaves it and returns it; the smaller y then
        // wins, since smaller means higher here.
        const auto [at, added] = tops.emplace(map.Column(px), py);
        if (!added)
            at->second = std::min(at->second, py);
    }
    // When 0 is outside the range shown, the foot is held at the nearer edge of the plot.
    const double base = map.ClampY(map.Y(0.0));
    for (const auto& [column, top] : tops) {
        path.moveTo(column * ColumnWidth, base);
        path.lineTo(column * ColumnWidth, map.ClampY(top));
    }
}

// Needs the points in ascending x, since the walk ends at the first one past the right edge.
// Points at positions 10 and 20 with levels 50 and 30 give a line from (10, 50) level to (20, 50),
// then upright to (20, 30).
void AddSteps(QPainterPath& path, const QList<QPointF>& points, const PlotMapping& map)
{
    // Within a column only the level it ends at counts: one rise per column.
    bool started = false;
    // Set when a later point lies right of the plot: the last level then holds up to the edge.
    // Otherwise the line ends at the last point.
    bool beyond = false;
    long column = 0;
    double level = 0.0;
    for (const QPointF& point : points) {
        const double px = map.X(point.x());
        if (px > map.plot.right()) {
            beyond = true;
            break;
        }
        const double py = map.ClampY(map.Y(point.y()));
        // Points left of the plot all fall into its first column, so the line enters at the level
        // reached before the range begins.
        const long here = map.Column(std::max(px, map.plot.left()));
        if (!started) {
            path.moveTo(here * ColumnWidth, py);
            started = true;
        } else if (here != column) {
            // Moving on to a new column finishes the old one: upright to its final level, then
            // level across to the new column.
            path.lineTo(column * ColumnWidth, level);
            path.lineTo(here * ColumnWidth, level);
        }
        column = here;
        level = py;
    }
    if (!started)
        return;
    // The last column's rise is still pending here, because the loop draws a rise only once the
    // next column begins.
    path.lineTo(column * ColumnWidth, level);
    if (beyond)
        path.lineTo(map.plot.right(), level);
}

void AddCrosses(QPainterPath& path, const QList<QPointF>& points, const PlotMapping& map)
{
    // A cross is left out by its centre, not clipped: one centred on the plot's edge is drawn
    // whole, with an arm reaching outside.
    for (const QPointF& point : points) {
        const QPointF at(map.X(point.x()), map.Y(point.y()));
        if (!map.plot.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(at))
            continue;
        path.moveTo(at.x() - CrossArm, at.y());
        path.lineTo(at.x() + CrossArm, at.y());
        path.moveTo(at.x(), at.y() - CrossArm);
        path.lineTo(at.x(), at.y() + CrossArm);
    }
}

// One axis' range for the extent [low, high] of the drawing.
std::pair<double, double> WithMargin(double low, double high, double marginPercent)
{
    // An extent from 0 to 10 with 5 % gives a margin of 0.5 and the range -0.5 to 10.5.
    const double margin = (high - low) * marginPercent / 100.0;
    low -= margin;
    high += margin;
    if (high - low < Chart::MinimumRange) {
        // All drawn at one coordinate: a range of its own around it.
        const double centre = (low + high) / 2.0;
        // A tenth of the centre's size, but at least 0.5: all at 20 gives 18 to 22, all at 0 gives
        // -0.5 to 0.5.
        const double half = std::max(std::fabs(centre) * 0.1, 0.5);
        return {centre - half, centre + half};
    }
    return {low, high};
}

// Room each tick label needs along its axis, beyond its own text.
constexpr int LabelGap = 14;
// The chart's margin right of the plot.
constexpr int RightMargin = 10;

// The round step (1, 2 or 5 times a power of ten, and at least one unit of
// the last decimal shown) that puts at most `most` intervals into `span`.
double RoundStep(double span, int most, int decimals)
{
    // A finer step would give neighbouring ticks the same text, and the category axis needs each
    // label to be unique.
    const double smallest = std::pow(10.0, -decimals);
    const double raw = std::max(span / std::max(most, 1), smallest);
    // For a span of 10 and at most 6 intervals the raw step is 1.67 and the decade 1; factor 1 is
    // too small, so the step is 2.
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * decade >= raw * (1 - 1e-9))
            return factor * decade;
    return 10.0 * decade;
}

// The legend's swatches and spacing, as the power window's legend panel
// has them.
constexpr QSize Swatch(25, 9);
constexpr int LegendMargin = 6;
constexpr int SwatchGap = 6;
constexpr int ColumnGap = 24;

QFont LegendFont(QFont font)
{
    font.setBold(false);
    return font;
}

int LegendRows(const std::vector<LegendEntry>& entries)
{
    // Entries carry their own grid position, so the count comes from the highest row used, and a
    // row without entries still takes up space.
    int rows = 0;
    for (const LegendEntry& entry : entries)
        rows = std::max(rows, entry.row + 1);
    return rows;
}

int LegendHeight(const std::vector<LegendEntry>& entries, const QFontMetrics& metrics)
{
    // Zero height is how the callers see that there is no legend: the picture then has the chart's
    // size and no strip is painted.
    if (entries.empty())
        return 0;
    return LegendRows(entries) * (metrics.height() + 2) + 2 * LegendMargin;
}

// A framed strip with a swatch and a label for each entry, the columns as
// wide as their longest label.
void PaintLegend(QPainter& painter, const std::vector<LegendEntry>& entries, const QFont& font, const QRect& strip)
{
    painter.save();
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    // The same line height as in LegendHeight, which sizes the strip; change both together or the
    // rows no longer fit it.
    const int line = metrics.height() + 2;
    int columns = 0;
    for (const LegendEntry& entry : entries)
        columns = std::max(columns, entry.column + 1);
    // Left edge of each column, with one element more than there are columns because each pass
    // writes the edge of the next one. A widest label of 40 moves that edge by 25 + 6 + 40 + 24 =
    // 95.
    std::vector<int> left(static_cast<std::size_t>(columns) + 1, strip.left() + 2 * LegendMargin);
    for (int column = 0; column < columns; ++column) {
        int widest = 0;
        for (const LegendEntry& entry : entries)
            if (entry.column == column)
                widest = std::max(widest, metrics.horizontalAdvance(entry.text));
        left[column + 1] = left[column] + Swatch.width() + SwatchGap + widest + ColumnGap;
    }

    painter.fillRect(strip, Qt::white);
    painter.setPen(QPen(Qt::darkGray, 1.0));
    // An outline drawn with a one-unit pen covers one unit more than its rectangle, hence the
    // shrinking by one here and at the swatches.
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
    for (const LegendEntry& entry : entries) {
        const int top = strip.top() + LegendMargin + entry.row * line;
        const QRect swatch(QPoint(left[entry.column], top + (line - Swatch.height()) / 2), Swatch);
        painter.fillRect(swatch, entry.color);
        painter.setPen(Qt::gray);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        // QRect::right() is the last column inside the rectangle, so the 1 steps past the swatch
        // before the gap begins.
        painter.drawText(QRect(swatch.right() + 1 + SwatchGap, top, strip.width(), line),
                         Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    }
    painter.restore();
}

} // namespace

// The SVG names the font by the family the system resolved ("Sans Serif",
// "DejaVu Sans"), which a browser without it replaces by its default serif
// font.
QByteArray WithGenericFontFamily(const QByteArray& svg)
{
    // Copies the text between matches unchanged and rewrites only the attributes, so
    // font-family="DejaVu Sans" becomes font-family="DejaVu Sans, sans-serif". An attribute that
    // already names sans-serif stays, so a second pass changes nothing.
    const QString text = QString::fromUtf8(svg);
    static const QRegularExpression family(QStringLiteral(R"re(font-family="([^"]*)")re"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = family.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        const QString names = match.captured(1);
        out += names.contains(QStringLiteral("sans-serif")) ? match.captured(0)
                                                            : QStringLiteral("font-family=\"%1, sans-serif\"").arg(names);
        from = match.capturedEnd();
    }
    // The rest after the last match; without any match this is the whole document.
    out += QStringView(text).mid(from);
    return out.toUtf8();
}

// The format must be in upper case, as the comparison is exact; the callers convert it. The device
// writes to `out` and does not own it, so `out` has to outlive it.
std::unique_ptr<QPaintDevice> VectorDevice(const QByteArray& format, QIODevice& out, const QSize& picture, int dpi,
                                           const QString& title)
{
    if (format == "SVG") {
        auto svg = std::make_unique<QSvgGenerator>();
        svg->setOutputDevice(&out);
        svg->setSize(picture);
        // A view box equal to the size makes one painter unit one unit of the picture.
        svg->setViewBox(QRect(QPoint(0, 0), picture));
        svg->setResolution(dpi);
        svg->setTitle(title);
        return svg;
    }
    if (format == "PDF") {
        auto pdf = std::make_unique<QPdfWriter>(&out);
        pdf->setResolution(dpi);
        // The page is sized in points, 72 to the inch: 960 units at 96 dpi are 10 inches, or 720
        // points. Without margins the painter's origin is the page's corner.
        pdf->setPageSize(QPageSize(QSizeF(picture) * 72.0 / dpi, QPageSize::Point));
        pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf->setTitle(title);
        pdf->setCreator(QStringLiteral("latinsquare"));
        return pdf;
    }
    return nullptr;
}

QPainterPath MarkPath(const MarkSeries& series, const QRectF& plot, const QRectF& shown)
{
    QPainterPath path;
    // Written as a negated test so that NaN is refused too. An empty plot or range gives an empty
    // path instead of a division by zero in the mapping.
    if (!(plot.width() > 0 && plot.height() > 0 && shown.width() > 0 && shown.height() > 0))
        return path;
    const PlotMapping map{plot, shown};
    switch (series.style) {
    case MarkStyle::Spikes: AddSpikes(path, series.points, map); break;
    case MarkStyle::Steps: AddSteps(path, series.points, map); break;
    case MarkStyle::Crosses: AddCrosses(path, series.points, map); break;
    }
    return path;
}

// The chart's own marks over the plot, repainted whenever the plot or its
// range changes; a child of the chart, so every rendering of the scene
// (the widget, a file, the clipboard) draws them.
class MarksItem : public QGraphicsItem {
public:
    // The high z value puts the marks above the chart's other children, the line series among
    // them.
    explicit MarksItem(Chart* chart) : QGraphicsItem(chart->chart()), chart_(chart) { setZValue(1000); }

    // Must cover all that paint() draws; a cross centred on the plot's edge reaches CrossArm
    // beyond it.
    QRectF boundingRect() const override { return chart_->chart()->plotArea().adjusted(-CrossArm, -CrossArm, CrossArm, CrossArm); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF plot = chart_->chart()->plotArea();
        const QRectF shown = chart_->ShownRange();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        // The paths are built anew at each painting from the current plot area and range, so no
        // cached path can go stale when a file is rendered at another size.
        for (const MarkSeries& series : chart_->marks_) {
            painter->setPen(QPen(series.color, 1.0));
            painter->drawPath(MarkPath(series, plot, shown));
        }
        painter->restore();
    }

    // To be called after any change of the marks, the range or the plot area. The update() covers
    // changes that leave the bounding rectangle as it was, such as a new range.
    void Changed()
    {
        prepareGeometryChange();
        update();
    }

private:
    Chart* chart_;
};

QString BitmapFileName(const QString& chosen)
{
    // The search for a dot starts after the last slash, so dots in folder names do not cut the
    // path: "a.b/c" gives "a.b/c.bmp". Without a slash the index is -1 and the search starts at 0.
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const int dot = chosen.indexOf(QLatin1Char('.'), slash + 1);
    return (dot < 0 ? chosen : chosen.left(dot)) + QStringLiteral(".bmp");
}

Chart::Chart(QWidget* parent)
    : QChartView(parent), axisX_(new QCategoryAxis), axisY_(new QCategoryAxis), marksItem_(new MarksItem(this))
{
    QChart* plot = chart();
    plot->legend()->hide();
    plot->setBackgroundRoundness(0);
    plot->setBackgroundPen(QPen(Qt::darkGray));
    plot->setDropShadowEnabled(false);
    plot->setLocalizeNumbers(true);
    // Compact fonts and margins so a chart of 160 pixels still shows its
    // labels.
    plot->layout()->setContentsMargins(1, 1, 1, 1);
    plot->setMargins(QMargins(6, 2, RightMargin, 2));
    QFont titleFont = plot->titleFont();
    titleFont.setPointSize(9);
    titleFont.setBold(true);
    plot->setTitleFont(titleFont);
    plot->addAxis(axisX_, Qt::AlignBottom);
    plot->addAxis(axisY_, Qt::AlignLeft);
    for (QCategoryAxis* axis : {axisX_, axisY_}) {
        // Puts each label at its category's end value instead of the middle, which is what lets
        // categories serve as ticks.
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis->setGridLineVisible(false);
        axis->setMinorGridLineVisible(false);
        QFont labels = axis->labelsFont();
        labels.setPointSize(8);
        axis->setLabelsFont(labels);
        QFont title = axis->titleFont();
        title.setPointSize(7);
        title.setBold(true);
        axis->setTitleFont(title);
    }
    // Connected before the first SetRange below, so that the initial range already gets its ticks.
    for (QCategoryAxis* axis : {axisX_, axisY_})
        connect(axis, &QValueAxis::rangeChanged, this, &Chart::PlaceTicks);
    connect(plot, &QChart::plotAreaChanged, this, &Chart::PlaceTicks);
    for (QCategoryAxis* axis : {axisX_, axisY_})
        connect(axis, &QValueAxis::rangeChanged, this, [this] { marksItem_->Changed(); });
    connect(plot, &QChart::plotAreaChanged, this, [this] { marksItem_->Changed(); });
    SetRange(QRectF(QPointF(0.0, 0.0), QPointF(10.0, 10.0)));

    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setFocusPolicy(Qt::StrongFocus);
}

// Qt Charts reads titles as rich text, which would swallow "P(C<=c)".
void Chart::SetCaption(const QString& caption)
{
    // The plain text is kept beside the escaped title: Caption() returns it, and SVG and PDF files
    // take it as their document title.
    caption_ = caption;
    chart()->setTitle(caption.toHtmlEscaped());
}

QString Chart::Caption() const
{
    return caption_;
}

void Chart::SetIdAbscissa(const QString& title)
{
    idAbscissa_ = title;
    axisX_->setTitleText(title.toHtmlEscaped());
}

QString Chart::IdAbscissa() const
{
    return idAbscissa_;
}

void Chart::SetIdOrdinate(const QString& title)
{
    idOrdinate_ = title;
    axisY_->setTitleText(title.toHtmlEscaped());
}

QString Chart::IdOrdinate() const
{
    return idOrdinate_;
}

void Chart::SetAxisDecimals(int horizontal, int vertical)
{
    decimalsX_ = horizontal;
    decimalsY_ = vertical;
    // New decimals change no range, so no signal would place the ticks again.
    PlaceTicks();
}

// Ticks on multiples of a round step from 0, as many as the plot's size
// leaves room for; the labels are written here so that none reads "-0.00".
void Chart::PlaceTicks()
{
    const QRectF plot = chart()->plotArea();
    PlaceAxisTicks(axisX_, decimalsX_, plot.width(), true);
    PlaceAxisTicks(axisY_, decimalsY_, plot.height(), false);
}

// Works out the ticks for the range shown and replaces the axis' categories only if they differ.
// For 0 to 10 on 300 pixels with labels 36 wide, 300 / (36 + 14) allows 6 intervals, the step is
// 2, and the ticks are 0, 2, 4, 6 and 8, the one at 10 being dropped for its label's width.
void Chart::PlaceAxisTicks(QCategoryAxis* axis, int decimals, double pixels, bool horizontal)
{
    const double low = axis->min();
    const double high = axis->max();
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low))
        return;
    const QLocale locale;
    const QFontMetrics metrics(axis->labelsFont());
    const auto text = [&](double value) { return locale.toString(value, 'f', decimals); };
    // Horizontal labels compete by width, judged by the two ends of the range; vertical ones are
    // stacked, so the font's height counts.
    const int room = horizontal ? std::max(metrics.horizontalAdvance(text(low)), metrics.horizontalAdvance(text(high)))
                                : metrics.height();
    // Before the plot has a size, 5 intervals are assumed; the plot area's change signal brings a
    // new placing later.
    const int most = pixels > 0 ? static_cast<int>(pixels / (room + LabelGap)) : 5;
    const double step = RoundStep(high - low, most, decimals);

    // A label centred on a tick near the right end would reach past the
    // chart's edge; that tick goes.
    const double rightmost = horizontal && pixels > 0 ? high - (room / 2.0 - RightMargin) * (high - low) / pixels : high;
    QStringList labels;
    QList<double> values;
    // Counted as well, since far from 0 adding one to k may change nothing.
    double k = std::ceil(low / step - 1e-9);
    for (int count = 0; count <= most + 1 && k * step <= high + step * 1e-9; ++count, ++k) {
        // Rounding up a small negative quotient gives a negative zero, which compares equal to 0
        // and is replaced by a plain one.
        const double value = k == 0 ? 0.0 : k * step;
        // In the example above the limit is 10 - (18 - 10) * 10 / 300 = 9.73, so the tick at 10
        // goes. The first tick is kept even beyond the limit, so that the axis does not lose its
        // only label.
        if (value > rightmost && !values.isEmpty())
            break;
        labels << text(value);
        values << value;
    }
    QList<double> shown;
    for (const QString& label : axis->categoriesLabels())
        shown << axis->endValue(label);
    // Both texts and values are compared, since different values can round to the same text. With
    // nothing to change the axis is left alone.
    if (labels == axis->categoriesLabels() && values == shown && axis->startValue() <= low)
        return;
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    // Set while the axis has no categories: the first one appended runs from this start to its
    // value, and each later one from the value before it.
    axis->setStartValue(values.isEmpty() ? low : std::min(low, values.front()));
    for (qsizetype k = 0; k < labels.size(); ++k)
        axis->append(labels[k], values[k]);
}

void Chart::SetHorizontalGrid(bool on)
{
    QPen dotted(Qt::gray, 1.0, Qt::DotLine);
    axisY_->setGridLinePen(dotted);
    axisY_->setGridLineVisible(on);
}

void Chart::Clear()
{
    // Deletes the series as well, so the pointers in lines_ must be dropped with it or the next
    // DrawTo would use a deleted one.
    chart()->removeAllSeries();
    lines_.clear();
    marks_.clear();
    marksItem_->Changed();
    empty_ = true;
}

void Chart::SetDataColor(const QColor& color)
{
    color_ = color;
}

QColor Chart::DataColor() const
{
    return color_;
}

void Chart::MoveTo(double x, double y)
{
    pen_ = QPointF(x, y);
}

void Chart::DrawTo(double x, double y)
{
    const QPointF to(x, y);
    // A colour not used yet gets a null entry here; the reference then stores the new series in
    // the table.
    QLineSeries*& series = lines_[color_.rgb()];
    // The newest line of this colour is extended only if it ends where the pen stands. After a
    // MoveTo elsewhere a new series begins, so separate strokes are not joined.
    if (!series || series->at(series->count() - 1) != pen_) {
        series = new QLineSeries;
        series->setPen(QPen(color_, 1.0));
        series->append(pen_);
        chart()->addSeries(series);
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
        ExtendBounds(pen_);
    }
    series->append(to);
    ExtendBounds(to);
    pen_ = to;
}

void Chart::DrawPolyline(const QList<QPointF>& points)
{
    if (points.size() < 2)
        return;
    auto* series = new QLineSeries;
    series->setPen(QPen(color_, 1.0));
    series->replace(points);
    chart()->addSeries(series);
    series->attachAxis(axisX_);
    series->attachAxis(axisY_);
    for (const QPointF& point : points)
        ExtendBounds(point);
    // Registered as the colour's newest line, so a DrawTo that follows continues it from its last
    // point.
    lines_[color_.rgb()] = series;
    pen_ = points.constLast();
}

void Chart::MarkAt(double x, double y)
{
    const QPointF at(x, y);
    // Crosses of one colour are gathered in one series, and so in one path, however many calls set
    // them.
    const auto crosses = std::find_if(marks_.begin(), marks_.end(), [this](const MarkSeries& series) {
        return series.style == MarkStyle::Crosses && series.color == color_;
    });
    if (crosses == marks_.end())
        marks_.push_back({MarkStyle::Crosses, color_, {at}});
    else
        crosses->points.append(at);
    ExtendBounds(at);
    marksItem_->Changed();
}

void Chart::DrawSpikes(const QList<QPointF>& masses)
{
    AddMarks(MarkStyle::Spikes, masses);
    // The foot at 0 must be inside the fitted range. Taking the first mass's x keeps the
    // horizontal extent as it is.
    if (!masses.isEmpty())
        ExtendBounds(QPointF(masses.constFirst().x(), 0.0)); // the spikes' foot
}

void Chart::DrawSteps(const QList<QPointF>& points)
{
    AddMarks(MarkStyle::Steps, points);
}

void Chart::AddMarks(MarkStyle style, const QList<QPointF>& points)
{
    if (points.isEmpty())
        return;
    marks_.push_back({style, color_, points});
    for (const QPointF& point : points)
        ExtendBounds(point);
    marksItem_->Changed();
}

void Chart::ExtendBounds(const QPointF& point)
{
    // The first point replaces the box, so the bounds of an earlier drawing, or the initial zero,
    // do not count.
    if (empty_) {
        bounds_ = QRectF(point, point);
        empty_ = false;
        return;
    }
    // The edges are moved one by one because QRectF::united ignores a rectangle without width and
    // height, which is what a single point makes.
    bounds_.setLeft(std::min(bounds_.left(), point.x()));
    bounds_.setRight(std::max(bounds_.right(), point.x()));
    bounds_.setTop(std::min(bounds_.top(), point.y()));
    bounds_.setBottom(std::max(bounds_.bottom(), point.y()));
}

void Chart::AutoRange(double marginPercent)
{
    if (empty_)
        return;
    const auto [left, right] = WithMargin(bounds_.left(), bounds_.right(), marginPercent);
    const auto [low, high] = WithMargin(bounds_.top(), bounds_.bottom(), marginPercent);
    // Goes through SetRange, so the fitted range is also the one a right click or Escape returns
    // to.
    SetRange(QRectF(QPointF(left, low), QPointF(right, high)));
}

void Chart::SetRange(const QRectF& range)
{
    range_ = range;
    // The zoom is reset before the new range is set; done afterwards, it would bring back the
    // range from before the zoom.
    chart()->zoomReset();
    axisX_->setRange(range.left(), range.right());
    axisY_->setRange(range.top(), range.bottom());
}

QRectF Chart::ShownRange() const
{
    // The vertical minimum goes into top(), the same convention as in SetRange and PlotMapping.
    return QRectF(QPointF(axisX_->min(), axisY_->min()), QPointF(axisX_->max(), axisY_->max()));
}

void Chart::UndoZoom()
{
    SetRange(range_);
}

void Chart::mousePressEvent(QMouseEvent* event)
{
    // Press and release of the right button are both kept from QChartView, which with a rubber
    // band would zoom out a step on the release.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void Chart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        UndoZoom();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void Chart::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        UndoZoom();
        event->accept();
        return;
    }
    QChartView::keyPressEvent(event);
}

void Chart::SetLegend(const std::vector<LegendEntry>& entries)
{
    legend_ = entries;
}

QSize Chart::PictureSize(const QSize& size) const
{
    // The strip adds height only, so the chart itself keeps the full `size`. A size of 0 by 0
    // gives the strip's height alone.
    return size + QSize(0, LegendHeight(legend_, QFontMetrics(LegendFont(axisX_->labelsFont()))));
}

void Chart::Paint(QPainter& painter, const QSize& size)
{
    QChart* plot = chart();
    // Kept to be restored below, since the export borrows the very chart that the widget shows.
    const QSizeF shown = plot->size();
    plot->resize(size);
    // Lays the chart out at once; otherwise that would wait for the event loop and the scene would
    // be rendered with the old plot area and ticks.
    plot->layout()->activate();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), PictureSize(size)), Qt::white);
    scene()->render(&painter, QRectF(QPointF(0, 0), size), plot->geometry());
    painter.restore();
    plot->resize(shown);
    plot->layout()->activate();

    // The strip starts right below the chart, at y = size.height(), in the same painter
    // coordinates, so any scaling the caller set applies to it too.
    const QSize picture = PictureSize(size);
    if (picture.height() > size.height())
        PaintLegend(painter, legend_, LegendFont(axisX_->labelsFont()),
                    QRect(0, size.height(), size.width(), picture.height() - size.height()));
}

QImage Chart::RenderImage(const QSize& size, int scale)
{
    QImage image(PictureSize(size) * scale, QImage::Format_RGB32);
    // Lets Paint work in unscaled units: a 400 x 300 picture at scale 2 has 800 x 600 pixels but
    // is still drawn as 400 x 300.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, size);
    // The painter has to finish before the ratio of the image it draws on is changed.
    painter.end();
    // The pixels are what counts from here on, as in a file.
    image.setDevicePixelRatio(1);
    return image;
}

QByteArray Chart::Encode(const char* format, int scale)
{
    // The widget's size is the chart's alone; a legend makes the encoded picture taller than the
    // widget.
    const QSize shown = size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // In units of the screen's resolution, so the titles keep the size the
    // window shows them in beside the lines.
    if (const auto device = VectorDevice(QByteArray(format).toUpper(), buffer, PictureSize(shown), logicalDpiX(),
                                         caption_)) {
        QPainter painter;
        if (!painter.begin(device.get()))
            return {};
        Paint(painter, shown);
        painter.end(); // writes the document's end
        return QByteArray(format).toUpper() == "SVG" ? WithGenericFontFamily(bytes) : bytes;
    }
    // Formats without a vector device end up here. One that QImage cannot write gives an empty
    // result, which SaveImageAt turns into an IoError.
    if (!RenderImage(shown, scale).save(&buffer, format))
        return {};
    return bytes;
}

QByteArray Chart::EncodeAt(const char* format, const ImageSize& size, int scale)
{
    constexpr double LayoutDpi = 96.0;
    constexpr double CmPerInch = 2.54;
    // The layout size in units of 1/96 inch: 16 x 10 cm give 605 x 378. At least one unit each way
    // keeps the later divisions valid.
    const QSize picture(std::max(1, qRound(size.widthCm / CmPerInch * LayoutDpi)),
                        std::max(1, qRound(size.heightCm / CmPerInch * LayoutDpi)));
    const int strip = PictureSize(QSize(0, 0)).height();
    // Here the legend is taken out of the requested height, whereas Encode adds it to the
    // widget's; the chart keeps at least one unit.
    const QSize drawn(picture.width(), std::max(1, picture.height() - strip));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (const auto device =
            VectorDevice(QByteArray(format).toUpper(), buffer, PictureSize(drawn), static_cast<int>(LayoutDpi), caption_)) {
        QPainter painter;
        if (!painter.begin(device.get()))
            return {};
        Paint(painter, drawn);
        painter.end();
        return QByteArray(format).toUpper() == "SVG" ? WithGenericFontFamily(bytes) : bytes;
    }
    // Only the pixel count depends on the resolution: 16 cm at 300 dpi and scale 1 are 1890
    // pixels, while the layout stays 605 units wide.
    const double dots = static_cast<double>(size.dpi) * scale;
    const QSize pixels(std::max(1, qRound(size.widthCm / CmPerInch * dots)),
                       std::max(1, qRound(size.heightCm / CmPerInch * dots)));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Stretches the layout over all pixels, here by 1890 / 605 = 3.12. The two directions are
    // scaled separately since each was rounded on its own.
    painter.scale(static_cast<double>(pixels.width()) / picture.width(),
                  static_cast<double>(pixels.height()) / PictureSize(drawn).height());
    Paint(painter, drawn);
    painter.end();
    // Stored so that programs reading the file find the physical size again; 300 dots per inch are
    // 11811 per metre.
    const int dotsPerMeter = qRound(dots / CmPerInch * 100.0);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    if (!image.save(&buffer, format))
        return {};
    return bytes;
}

void Chart::SaveImage(const QString& path, const char* format, const ImageSize& size, int scale)
{
    const QByteArray bytes = EncodeAt(format, size, scale);
    // An empty result means that encoding failed. Throwing before the write leaves a file already
    // at that path untouched.
    if (bytes.isEmpty())
        throw IoError(IoError::Operation::Write, QFile::encodeName(path).toStdString(), EINVAL);
    WriteFileReplacing(QFile::encodeName(path).toStdString(), bytes.toStdString());
}

void Chart::SaveImage(const QString& path, const char* format, int scale)
{
    SaveImageAt(QFile::encodeName(path).toStdString(), format, scale);
}

void Chart::SaveImageAt(const std::string& systemPath, const char* format, int scale)
{
    // The picture is encoded completely in memory before the target is touched.
    const QByteArray bytes = Encode(format, scale);
    if (bytes.isEmpty())
        throw IoError(IoError::Operation::Write, systemPath, EINVAL);
    WriteFileReplacing(systemPath, bytes.toStdString());
}

void Chart::CopyToClipboard()
{
    QGuiApplication::clipboard()->setImage(RenderImage(size()));
}

} // namespace ls::app
