#pragma once

#include "app/image_size.h"
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtCharts/QChartView>

#include <memory>
#include <string>
#include <vector>

class QLineSeries;
class QIODevice;
class QPaintDevice;
class QPainter;
class QPainterPath;
class QCategoryAxis;

namespace ls::app {

// The file a chart bitmap is written to for the name chosen in a save
// dialog: the file name is cut before its first dot and ".bmp" appended, in
// the chosen folder ("dir/a.b.bmp" -> "dir/a.bmp", "resultado" ->
// "resultado.bmp").
QString BitmapFileName(const QString& chosen);

// An SVG or PDF document of `picture`'s size in `dpi` units written to
// `out`, titled `title`; nullptr for any other format.
std::unique_ptr<QPaintDevice> VectorDevice(const QByteArray& format, QIODevice& out, const QSize& picture, int dpi,
                                           const QString& title);
// The SVG `svg` with CSS's generic "sans-serif" after each font family it
// names, so a browser without the system's font still draws a sans serif.
QByteArray WithGenericFontFamily(const QByteArray& svg);

// Marks a chart draws itself, each series as one path in one colour:
// spikes from 0 up to point masses, a step line through a cumulative
// distribution, or upright crosses whose arms reach 3 pixels from each point.
enum class MarkStyle { Spikes, Steps, Crosses };
struct MarkSeries {
    MarkStyle style;
    QColor color;
    QList<QPointF> points;
};

// The path of `series` in a plot area `plot` that shows the range `shown`
// (horizontal from left() to right(), vertical from top(), its lower end,
// to bottom()). Points closer than half a pixel share one spike or step,
// so the path never holds many more elements than the plot is wide; what
// lies outside the plot is left out or held at its edge.
QPainterPath MarkPath(const MarkSeries& series, const QRectF& plot, const QRectF& shown);

class MarksItem;

// One line of a chart's legend, at a place in a grid of rows and columns.
struct LegendEntry {
    QColor color;
    QString text;
    int row = 0;
    int column = 0;
};

// A chart with two linear axes on which the program draws like a pen
// plotter: move to a point, draw lines to the next ones in the current
// colour, set crosses on points, then fit the axes to what was drawn.
// Dragging a rectangle with the mouse zooms in; a right click or Escape goes
// back to the range the program set.
class Chart : public QChartView {
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const;
    void SetIdAbscissa(const QString& title);
    QString IdAbscissa() const;
    void SetIdOrdinate(const QString& title);
    QString IdOrdinate() const;

    // Decimals of the tick labels of each axis.
    void SetAxisDecimals(int horizontal, int vertical);
    // Dotted grid lines across the chart at the vertical axis' ticks.
    void SetHorizontalGrid(bool on);

    // Removes every drawn element; the range stays.
    void Clear();
    void SetDataColor(const QColor& color);
    QColor DataColor() const;
    void MoveTo(double x, double y);
    void DrawTo(double x, double y);
    // A line through the points in order, from the first; the same as
    // MoveTo the first and DrawTo each other one, but the chart takes the
    // points at once (the 4 x 4 exact tables have thousands of values).
    void DrawPolyline(const QList<QPointF>& points);
    // An upright cross whose arms reach 3 pixels from the point.
    void MarkAt(double x, double y);
    // Point masses: a spike from 0 up to each point.
    void DrawSpikes(const QList<QPointF>& masses);
    // A cumulative distribution: level from each point to the next, rising
    // there.
    void DrawSteps(const QList<QPointF>& points);
    // The series of marks drawn, in drawing order; crosses one series per colour.
    const std::vector<MarkSeries>& Marks() const { return marks_; }

    // Fits both axes to the bounding box of everything drawn, widened on
    // each side by `marginPercent` % of the box's width and height. Nothing
    // drawn leaves the range as it is.
    void AutoRange(double marginPercent);
    // Horizontal axis from range.left() to right(), vertical axis from
    // range.top() (its lower end) to bottom().
    void SetRange(const QRectF& range);
    // The range the program set (a mouse zoom does not change it).
    QRectF Range() const { return range_; }
    // The range the axes show now, zoom included.
    QRectF ShownRange() const;

    // The legend that saved, exported and copied charts carry below the
    // plot; the widget itself does not show it (its window may, beside it).
    void SetLegend(const std::vector<LegendEntry>& entries);
    const std::vector<LegendEntry>& Legend() const { return legend_; }

    // The picture of a chart of `size`: the chart, and below it the legend
    // strip when there is a legend.
    QSize PictureSize(const QSize& size) const;
    // The one drawing of the chart for every device: frame, title, axes and
    // data at `size`, then the legend strip below, in the painter's
    // coordinates. Works without the widget being shown.
    void Paint(QPainter& painter, const QSize& size);
    // The picture of the chart drawn at `size`, in `scale` times as many
    // pixels each way (2 for print).
    QImage RenderImage(const QSize& size, int scale = 1);
    // The picture of the chart at the widget's size (a hidden chart takes it
    // from resize()) encoded as "BMP", "PNG" (`scale` times the pixels),
    // "SVG" or "PDF" (a page of the picture's size).
    QByteArray Encode(const char* format, int scale = 1);
    // Writes Encode(format, scale) to exactly `path`, through a temporary
    // file so a failure leaves an existing file as it was. Throws
    // ls::IoError.
    void SaveImage(const QString& path, const char* format, int scale = 1);
    // The same, to the file name's own bytes: a name that is not valid in
    // the locale's encoding keeps them.
    void SaveImageAt(const std::string& systemPath, const char* format, int scale = 1);
    // The picture, legend included, at `size` whatever the widget's size:
    // SVG and PDF of that width and height, a bitmap of as many pixels as the
    // resolution gives it (`scale` times that each way). The chart is laid
    // out as on a screen of 96 dpi of that size, so its texts keep their
    // proportion to the page.
    QByteArray EncodeAt(const char* format, const ImageSize& size, int scale = 1);
    void SaveImage(const QString& path, const char* format, const ImageSize& size, int scale = 1);
    void CopyToClipboard();

    static constexpr double MinimumRange = 1e-10;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ExtendBounds(const QPointF& point);
    void PlaceTicks();
    void PlaceAxisTicks(QCategoryAxis* axis, int decimals, double pixels, bool horizontal);
    void UndoZoom();

    QString caption_;
    QString idAbscissa_;
    QString idOrdinate_;
    QCategoryAxis* axisX_;
    QCategoryAxis* axisY_;
    int decimalsX_ = 2;
    int decimalsY_ = 2;
    QColor color_ = Qt::black;
    QPointF pen_;
    // Per colour, the newest line series (extended by a DrawTo that starts
    // at its last point).
    QHash<QRgb, QLineSeries*> lines_;
    // Drawn by the program itself, as vectors in every format: Qt Charts
    // draws a point as an image and joins a series' segments one by one.
    std::vector<MarkSeries> marks_;
    MarksItem* marksItem_;
    void AddMarks(MarkStyle style, const QList<QPointF>& points);
    friend class MarksItem;
    QRectF bounds_;
    bool empty_ = true;
    QRectF range_;
    std::vector<LegendEntry> legend_;
};

} // namespace ls::app
