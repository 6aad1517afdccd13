/*
 * Draws on a chart widget with pen-like calls (move, draw, mark) and reads the outcome back from
 * the Qt Charts series, the mark list, the labels in the scene, rendered pixels or encoded bytes.
 * AutoRange fits the axes to what has been drawn, so it comes after the drawing calls; zooming
 * changes what is shown but not the range that was set. Ranges are QRectF values in data units,
 * which makes top() the lowest y and bottom() the highest. Tests that read label positions or the
 * plot area show the widget first, and the rendering tests also cover a chart that is never shown.
 */
#include "app/chart.h"
#include "../svg_check.h"
#include "core/files/io_error.h"
#include "app_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QLineSeries>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ls::app {
namespace {

// Keeps the order in which the series were added, so lines[0] is the line opened first. The chart
// still owns the series; use the pointers before anything removes them.
template <typename Series>
QList<Series*> SeriesOf(Chart& chart)
{
    QList<Series*> found;
    for (QAbstractSeries* series : chart.chart()->series())
        if (auto* wanted = qobject_cast<Series*>(series))
            found << wanted;
    return found;
}

// Pixels in which one primary clearly dominates, as on an antialiased line
// of that pure colour (the frame, texts and grid are grey or black).
int CountDominant(const QImage& image, int channel)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int rgb[] = {c.red(), c.green(), c.blue()};
            const int others = rgb[(channel + 1) % 3] + rgb[(channel + 2) % 3];
            // The other two channels must sum to less than 240. Pure blue passes; blue blended
            // half with white, (127, 127, 255), sums to 254 and does not count, and white sums to
            // 510. Black fails the first condition.
            count += rgb[channel] > 150 && others < 2 * 120;
        }
    return count;
}
// Indices into the rgb array of CountDominant, so they must follow its order.
constexpr int Red = 0, Blue = 2;

// A widget needs a QApplication before it is constructed, so tests that build a Chart use this
// fixture, while BitmapFileName only handles strings and does without. Within ls::app a bare
// testing:: finds the project's own namespace, hence the leading :: for GoogleTest's.
class ChartTest : public ::testing::Test {
protected:
    void SetUp() override { testing::TestApplication(); }
};

TEST(BitmapFileName, CutsTheFileNameBeforeItsFirstDot)
{
    // The cut applies to the part after the last slash: the dot in "/data.v2/graf" stays, while
    // "resumen.final.bmp" loses "final" together with its extension. A name without a dot just
    // gains ".bmp".
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/tmp/a.b.bmp", "/tmp/a.bmp"},
        {"/tmp/resumen.final.bmp", "/tmp/resumen.bmp"},
        {"resultado", "resultado.bmp"},
        {"grafica.bmp", "grafica.bmp"},
        {"/home/u/grafica potencia.bmp", "/home/u/grafica potencia.bmp"},
        {"/data.v2/graf", "/data.v2/graf.bmp"},
        {"/data.v2/graf.png", "/data.v2/graf.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BitmapFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
}

TEST_F(ChartTest, StartsEmptyOnZeroToTenWithBlackPen)
{
    Chart chart;
    EXPECT_EQ(chart.Range(), QRectF(QPointF(0, 0), QPointF(10, 10)));
    EXPECT_EQ(chart.ShownRange(), chart.Range());
    EXPECT_EQ(chart.DataColor(), QColor(Qt::black));
    EXPECT_TRUE(chart.chart()->series().isEmpty());
    chart.AutoRange(2.0);
    EXPECT_EQ(chart.Range(), QRectF(QPointF(0, 0), QPointF(10, 10))) << "nothing drawn keeps the range";
}

// Qt Charts shows titles as rich text; "<" must not start a tag there.
TEST_F(ChartTest, TitlesShowAsPlainText)
{
    Chart chart;
    chart.SetCaption(QStringLiteral("a<b & c"));
    chart.SetIdAbscissa(QStringLiteral("Valor <x>"));
    chart.SetIdOrdinate(QStringLiteral("P(C<=c)"));
    EXPECT_EQ(chart.IdOrdinate(), QStringLiteral("P(C<=c)"));
    // Parses the title as rich text, as the chart does, and returns what a reader would see. An
    // unescaped "<x>" would be taken for a tag and vanish from the result. IdOrdinate, in
    // contrast, must return the text exactly as it was set.
    const auto shown = [](const QString& rich) { return QTextDocumentFragment::fromHtml(rich).toPlainText(); };
    EXPECT_EQ(shown(chart.chart()->title()), QStringLiteral("a<b & c"));
    EXPECT_EQ(shown(chart.chart()->axes(Qt::Horizontal).at(0)->titleText()), QStringLiteral("Valor <x>"));
    EXPECT_EQ(shown(chart.chart()->axes(Qt::Vertical).at(0)->titleText()), QStringLiteral("P(C<=c)"));
}

TEST_F(ChartTest, PolylinesJoinPerColourAndStartAnewAfterAMove)
{
    Chart chart;
    chart.MoveTo(1, 1);
    chart.DrawTo(2, 3);
    chart.DrawTo(4, 2);
    chart.MoveTo(5, 5); // a gap: a new line
    chart.DrawTo(6, 5);
    chart.SetDataColor(QColor(0, 0, 255));
    chart.DrawTo(7, 1); // same pen position, other colour: a new line
    const auto lines = SeriesOf<QLineSeries>(chart);
    ASSERT_EQ(lines.size(), 3);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(lines[0]->points(), (QList<QPointF>{{1, 1}, {2, 3}, {4, 2}}));
    EXPECT_EQ(lines[0]->pen().color(), QColor(Qt::black));
    EXPECT_EQ(lines[1]->points(), (QList<QPointF>{{5, 5}, {6, 5}}));
    EXPECT_EQ(lines[2]->points(), (QList<QPointF>{{6, 5}, {7, 1}}));
    EXPECT_EQ(lines[2]->pen().color(), QColor(0, 0, 255));

    chart.Clear();
    EXPECT_TRUE(chart.chart()->series().isEmpty());
    chart.MoveTo(0, 0);
    chart.DrawTo(1, 1);
    EXPECT_EQ(SeriesOf<QLineSeries>(chart).size(), 1) << "Clear forgets the open lines";
}

// A whole polyline at once draws what MoveTo and DrawTo draw point by point,
// and the range fits it alike.
TEST_F(ChartTest, PolylineAtOnceDrawsAsPointByPoint)
{
    // The highest y lies inside the polyline, at (0.5, 1), so a range fitted to its two ends alone
    // would differ from the one built point by point.
    const QList<QPointF> points = {{0, 0.25}, {0.5, 1}, {1.5, 0.5}, {3, 0.125}};
    Chart byPoint;
    byPoint.MoveTo(points[0].x(), points[0].y());
    for (int k = 1; k < points.size(); ++k)
        byPoint.DrawTo(points[k].x(), points[k].y());
    byPoint.AutoRange(2.0);
    Chart atOnce;
    atOnce.SetDataColor(QColor(0, 0, 255));
    atOnce.DrawPolyline(points);
    atOnce.AutoRange(2.0);
    const auto lines = SeriesOf<QLineSeries>(atOnce);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]->points(), points);
    EXPECT_EQ(lines[0]->pen().color(), QColor(0, 0, 255));
    EXPECT_EQ(atOnce.Range(), byPoint.Range());
    atOnce.DrawPolyline({{9, 9}});
    EXPECT_EQ(SeriesOf<QLineSeries>(atOnce).size(), 1) << "one point draws no line";
}

// Four tests drawn in turn at each difference, each continuing its own line
// from its previous point and marking every point with a cross.
TEST_F(ChartTest, InterleavedSeriesKeepOneLineAndOneMarkSeriesPerColour)
{
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0), QColor(0, 0, 0)};
    Chart chart;
    QPointF previous[4];
    for (int d = 0; d <= 20; ++d) {
        for (int s = 0; s < 4; ++s) {
            const QPointF point(d * 0.1, 0.05 + 0.04 * d + 0.01 * s);
            // At d = 0 the previous point is the point itself, which gives each line a first
            // segment of no length.
            if (d == 0)
                previous[s] = QPointF(0, point.y());
            chart.SetDataColor(colours[s]);
            // This move returns to the end of the same colour's line, drawn before the other three
            // colours had their turn. It must continue that line; starting a new one here would
            // leave 21 lines per colour instead of one.
            chart.MoveTo(previous[s].x(), previous[s].y());
            chart.DrawTo(point.x(), point.y());
            chart.MarkAt(point.x(), point.y());
            previous[s] = point;
        }
        chart.AutoRange(2.0);
        // So far every x is 0, so there is no width to take a margin from. The range must still
        // open on both sides of 0 and be no narrower than MinimumRange.
        if (d == 0) {
            const QRectF range = chart.Range();
            EXPECT_LT(range.left(), 0.0);
            EXPECT_GT(range.right(), 0.0);
            EXPECT_GE(range.width(), Chart::MinimumRange);
        }
    }
    const auto lines = SeriesOf<QLineSeries>(chart);
    const std::vector<MarkSeries>& marks = chart.Marks();
    ASSERT_EQ(lines.size(), 4);
    ASSERT_EQ(marks.size(), 4u);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(lines[s]->pen().color(), colours[s]);
        EXPECT_EQ(lines[s]->count(), 22); // the zero-length first segment, then 20
        EXPECT_EQ(marks[s].style, MarkStyle::Crosses);
        // One mark per difference, d = 0 to 20; the line has one point more because its start is
        // doubled.
        EXPECT_EQ(marks[s].points.size(), 21);
        EXPECT_EQ(marks[s].color, colours[s]);
        EXPECT_DOUBLE_EQ(marks[s].points[20].y(), 0.05 + 0.04 * 20 + 0.01 * s);
    }
    const QRectF range = chart.Range();
    // AutoRange's argument is a percentage of the drawn extent, added on each side. Here x spans 0
    // to 2, so the margin is 0.04; y spans 0.05 to 0.88, so it is 0.0166.
    EXPECT_DOUBLE_EQ(range.left(), 0.0 - 2.0 * 0.02);
    EXPECT_DOUBLE_EQ(range.right(), 2.0 + 2.0 * 0.02);
    const double low = 0.05, high = 0.05 + 0.8 + 0.03;
    EXPECT_DOUBLE_EQ(range.top(), low - (high - low) * 0.02);
    EXPECT_DOUBLE_EQ(range.bottom(), high + (high - low) * 0.02);
}

TEST_F(ChartTest, DegenerateDrawingGetsARangeAroundIt)
{
    Chart chart;
    chart.MoveTo(3, 7);
    chart.DrawTo(3, 7);
    chart.AutoRange(2.0);
    const QRectF range = chart.Range();
    EXPECT_DOUBLE_EQ(range.center().x(), 3.0);
    EXPECT_DOUBLE_EQ(range.center().y(), 7.0);
    // Two percent of nothing is nothing, so both spans have to be widened around the point;
    // otherwise an axis would start and end at the same value.
    EXPECT_GE(range.width(), 1.0);
    EXPECT_GE(range.height(), 1.0);
    EXPECT_EQ(chart.ShownRange(), range);
}

// The tick labels the chart shows along one axis, in the order of their values.
std::vector<double> TickValues(Chart& chart, Qt::Orientation orientation, QStringList* texts)
{
    // The plot area is in the chart's coordinates and the label boxes in the scene's, so comparing
    // them relies on the chart sitting at the scene's origin.
    const QRectF plot = chart.chart()->plotArea();
    std::vector<double> values;
    for (const QGraphicsItem* item : chart.scene()->items()) {
        const auto* label = qgraphicsitem_cast<const QGraphicsTextItem*>(item);
        if (!label || !label->isVisible())
            continue;
        const QRectF box = label->sceneBoundingRect();
        // Labels are told apart by position. Those of the horizontal axis begin at the plot's
        // lower edge and end within two label heights of it; those of the vertical axis end at the
        // left edge and begin within eight. One pixel of slack absorbs rounding.
        const bool below = box.top() >= plot.bottom() - 1 && box.bottom() < plot.bottom() + 2 * box.height();
        const bool left = box.right() <= plot.left() + 1 && box.left() > plot.left() - 8 * box.height();
        bool number = false;
        // Reads the text in the default locale; an axis title or other text that is no number is
        // left out.
        const double value = QLocale().toDouble(label->toPlainText(), &number);
        if (number && (orientation == Qt::Horizontal ? below : left)) {
            values.push_back(value);
            texts->append(label->toPlainText());
        }
    }
    // The scene returns its items in stacking order, so the values need sorting. The texts stay in
    // scene order and do not match the values index by index.
    std::sort(values.begin(), values.end());
    return values;
}

// Ticks fall on multiples of a round step (1, 2 or 5 times a power of ten)
// counted from 0, while the range keeps its 2 % margin and no label reads
// "-0.00", even where adding up the step would pass zero a hair below it.
TEST_F(ChartTest, TicksFallOnRoundValuesFromZero)
{
    const struct {
        const char* name;
        QRectF drawn; // from its top-left to its bottom-right corner
    } cases[] = {
        {"power", QRectF(QPointF(0.0, 0.05), QPointF(2.0, 1.0))},
        {"power, first difference", QRectF(QPointF(0.0, 0.05), QPointF(0.0, 0.06))},
        {"exact C", QRectF(QPointF(0.0, 0.0107), QPointF(3.9, 0.161))},
        {"across zero", QRectF(QPointF(-0.35, -0.61), QPointF(0.62, 0.35))},
        {"large", QRectF(QPointF(120.0, 0.0), QPointF(5160.0, 1.0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Chart chart;
        chart.resize(520, 300);
        chart.SetAxisDecimals(2, 2);
        chart.MoveTo(c.drawn.left(), c.drawn.top());
        chart.DrawTo(c.drawn.right(), c.drawn.bottom());
        chart.AutoRange(2.0);
        // Labels get their final places when the chart is laid out, so the window is shown and its
        // events are handled before TickValues reads them.
        chart.show();
        QCoreApplication::processEvents();
        // The case with both x values at 0 has no width, so its range does not follow the 2 %
        // rule.
        if (c.drawn.width() > 0) {
            const double margin = c.drawn.width() * 0.02;
            EXPECT_DOUBLE_EQ(chart.Range().left(), c.drawn.left() - margin);
            EXPECT_DOUBLE_EQ(chart.Range().right(), c.drawn.right() + margin);
        }
        for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            QStringList texts;
            const std::vector<double> ticks = TickValues(chart, orientation, &texts);
            ASSERT_GE(ticks.size(), 2u) << texts.join(' ').toStdString();
            const double step = ticks[1] - ticks[0];
            // Splits the step into a power of ten and a factor: 0.5 gives decade 0.1 and mantissa
            // 5. The 1e-9 matters when a difference such as 0.1 comes out a hair low: the floor
            // would then drop to the next decade and the mantissa would read 10. Rounding to three
            // decimals allows the exact comparison below.
            const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            const double mantissa = std::round(step / decade * 1000) / 1000;
            EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << step;
            // Dividing by the step gives a whole number only if the ticks are counted from 0 and
            // not from the left or lower end of the range.
            for (const double tick : ticks)
                EXPECT_NEAR(tick / step, std::round(tick / step), 1e-6) << texts.join(' ').toStdString();
            for (const QString& text : texts)
                EXPECT_FALSE(text.startsWith('-') && QLocale().toDouble(text) == 0.0) << text.toStdString();
            const double low = orientation == Qt::Horizontal ? chart.Range().left() : chart.Range().top();
            // In these cases a range that starts below 0 also ends above it, so 0 itself has to be
            // among the ticks.
            if (low < 0) {
                EXPECT_TRUE(std::find(ticks.begin(), ticks.end(), 0.0) != ticks.end()) << texts.join(' ').toStdString();
            }
        }
    }

    // So far from 0 that adding one to a tick's multiple changes nothing:
    // the ticks are still counted out, a few of them.
    Chart far;
    far.resize(1000, 300);
    far.SetAxisDecimals(0, 2);
    // Doubles near 1e18 are 128 apart, so this line is just two representable steps wide. With a
    // tick step of 50 the multiple would be 2e16, beyond 2^53, where adding 1 rounds back to the
    // same number and a loop waiting for it to grow would never end.
    far.MoveTo(1e18, 0.0);
    far.DrawTo(1e18 + 256, 1.0);
    far.AutoRange(2.0);
    far.show();
    QCoreApplication::processEvents();
    QStringList texts;
    EXPECT_LE(TickValues(far, Qt::Horizontal, &texts).size(), 10u) << texts.join(' ').toStdString();
}

TEST_F(ChartTest, DraggedRectangleZoomsAndRightClickOrEscapeUndoes)
{
    Chart chart;
    chart.resize(400, 300);
    chart.show();
    chart.MoveTo(0, 0);
    chart.DrawTo(10, 10);
    QApplication::processEvents();
    const QRectF set = chart.Range();
    QWidget* viewport = chart.viewport();
    const QRectF plot = chart.chart()->plotArea();

    // Mouse events go to the viewport, where a graphics view receives them. The move names no
    // button as its cause but lists the left one as held, as Qt does during a drag. The rectangle
    // runs from 20 pixels inside the plot's corner to its centre.
    auto drag = [&] {
        const QPoint from = plot.topLeft().toPoint() + QPoint(20, 20);
        const QPoint to = plot.center().toPoint();
        QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QApplication::sendEvent(viewport, &move);
        QApplication::sendEvent(viewport, &release);
    };

    drag();
    const QRectF zoomed = chart.ShownRange();
    // The rectangle covers a little less than half the plot's width, so 0.6 leaves room for
    // rounding.
    EXPECT_LT(zoomed.width(), set.width() * 0.6);
    EXPECT_GT(zoomed.left(), set.left());
    // Zooming leaves Range alone, and that is the value the right click and Escape return to.
    EXPECT_EQ(chart.Range(), set);

    const QPoint at = plot.center().toPoint();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(chart.ShownRange(), set);

    drag();
    // Makes sure there is a zoom to undo; without it the Escape check would pass even if the key
    // did nothing.
    ASSERT_NE(chart.ShownRange(), set);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&chart, &escape);
    EXPECT_EQ(chart.ShownRange(), set);
}

// The diagonal joins the corners of the default range of 0 to 10, and the cross at (8, 2) stands
// clear of it, so the pixels of each colour can be counted separately. Leaves the data colour red.
void DrawDiagonalAndCross(Chart& chart)
{
    chart.SetDataColor(QColor(0, 0, 255));
    chart.MoveTo(0, 0);
    chart.DrawTo(10, 10);
    chart.SetDataColor(QColor(255, 0, 0));
    chart.MarkAt(8, 2);
}

TEST_F(ChartTest, RendersOffscreenAtAnySizeWithoutDisturbingTheWidget)
{
    Chart hidden; // never shown, as on the command line
    DrawDiagonalAndCross(hidden);
    const QImage image = hidden.RenderImage(QSize(640, 480));
    EXPECT_EQ(image.size(), QSize(640, 480));
    EXPECT_GT(CountDominant(image, Blue), 300) << "the diagonal spans the plot";
    // The cross reaches 3 pixels each way from its centre, so about 13 pixels are expected. The
    // upper limit catches a cross that grows with the image.
    EXPECT_GE(CountDominant(image, Red), 7) << "the cross is drawn";
    EXPECT_LT(CountDominant(image, Red), 40);
    QTemporaryDir dir;
    // The saved file must take the widget's current size, not the 640 x 480 of the render before
    // it.
    hidden.resize(500, 350);
    hidden.SaveImage(dir.filePath(QStringLiteral("chart.png")), "PNG");
    const QImage saved(dir.filePath(QStringLiteral("chart.png")), "PNG");
    EXPECT_EQ(saved.size(), QSize(500, 350));
    EXPECT_GT(CountDominant(saved, Blue), 250);

    Chart shown;
    shown.resize(300, 200);
    shown.show();
    DrawDiagonalAndCross(shown);
    // Rendering at 900 x 700 lays the same chart out at another size, so its own size and plot
    // area must be back in place afterwards, or the visible widget would change.
    const QRectF plotArea = shown.chart()->plotArea();
    EXPECT_EQ(shown.RenderImage(QSize(900, 700)).size(), QSize(900, 700));
    EXPECT_EQ(shown.chart()->plotArea(), plotArea);
    EXPECT_EQ(shown.chart()->size(), QSizeF(300, 200));
}

// Marks are merged to half a pixel and kept inside the plot, whatever the
// zoom: a plot of 100 x 100 pixels showing x in [0, 10] and y in [0, 1].
TEST_F(ChartTest, MarkPathsMergeCloseMassesAndStayInThePlot)
{
    // One unit of x is 10 pixels and one unit of y is 100, with pixel rows counted downwards: the
    // point (1.0, 0.5) falls on pixel (10, 50).
    const QRectF plot(0, 0, 100, 100);
    const QRectF shown(QPointF(0, 0), QPointF(10, 1));
    // Lists the path's points in order without telling moves from lines, so the pairs of a spike
    // or a cross are recognised by position alone.
    const auto elements = [](const QPainterPath& path) {
        QList<QPointF> points;
        for (int k = 0; k < path.elementCount(); ++k)
            points << QPointF(path.elementAt(k).x, path.elementAt(k).y);
        return points;
    };
    // Two masses 0.1 pixel apart share a spike as tall as the taller; one
    // beyond the range is not drawn; a mass above the range reaches the top.
    const MarkSeries spikes{MarkStyle::Spikes, Qt::black, {{1.0, 0.5}, {1.01, 0.8}, {12.0, 0.9}, {5.0, 2.0}}};
    // The second mass falls at pixel 10.1 and joins the spike at 10, which rises to 100 - 80 = 20.
    // The mass at 12.0 would fall at pixel 120, outside the plot.
    EXPECT_EQ(elements(MarkPath(spikes, plot, shown)), (QList<QPointF>{{10, 100}, {10, 20}, {50, 100}, {50, 0}}));
    // Steps: level to the next point, rising there; past the right edge the
    // last level runs on to the edge.
    const MarkSeries steps{MarkStyle::Steps, Qt::blue, {{2.0, 0.25}, {6.0, 0.5}, {20.0, 1.0}}};
    // The path begins at the first point's level, (20, 75), with no rise from the base line.
    EXPECT_EQ(elements(MarkPath(steps, plot, shown)),
              (QList<QPointF>{{20, 75}, {60, 75}, {60, 50}, {100, 50}}));
    const MarkSeries crosses{MarkStyle::Crosses, Qt::red, {{5.0, 0.5}, {-1.0, 0.5}}};
    // Each cross is two strokes, the level one first, 3 pixels either side of (50, 50). The point
    // at x = -1 is dropped whole, not moved to the edge.
    EXPECT_EQ(elements(MarkPath(crosses, plot, shown)), (QList<QPointF>{{47, 50}, {53, 50}, {50, 47}, {50, 53}}));
}

// A cross was a small bitmap, muddy in a PDF and an image in an SVG; it is
// drawn with lines now, in every vector format.
TEST_F(ChartTest, CrossesAreVectorsInPdfAndSvg)
{
    Chart chart;
    chart.resize(500, 350);
    DrawDiagonalAndCross(chart);
    chart.SetDataColor(QColor(255, 0, 0));
    // A second red cross, so that the single red path expected below shows that marks of one
    // colour are drawn together.
    chart.MarkAt(4, 6);
    const struct {
        const char* format;
        const char* image;
    } formats[] = {{"PDF", "/Subtype /Image"}, {"SVG", "<image"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        const QByteArray bytes = chart.Encode(f.format);
        // Empty output would contain no image either and let the next check pass for nothing.
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains(f.image));
    }
    const SvgContent svg = ReadSvg(chart.Encode("SVG"));
    EXPECT_EQ(svg.linesByStroke.value(QStringLiteral("#ff0000")), 1) << "both crosses, one path";
}

TEST_F(ChartTest, SavesBitmapAndPngOfTheChartAsShown)
{
    QTemporaryDir dir;
    Chart chart;
    chart.resize(300, 200);
    chart.show();
    DrawDiagonalAndCross(chart);

    const QString written = dir.filePath(QStringLiteral("a.bmp"));
    chart.SaveImage(written, "BMP");
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A Windows bitmap file begins with these two letters, so the content is checked and not just
    // the name.
    EXPECT_TRUE(file.read(2) == "BM");
    QImage bitmap(written, "BMP");
    EXPECT_EQ(bitmap.size(), chart.viewport()->size());
    EXPECT_GT(CountDominant(bitmap, Blue), 100);

    const QString png = dir.filePath(QStringLiteral("chart.png"));
    chart.SaveImage(png, "PNG");
    EXPECT_EQ(QImage(png, "PNG").size(), chart.viewport()->size());
    // Hidden files are listed too, since a temporary file could be one and would otherwise go
    // unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left behind";

    // The folder "missing" was never created, so the write fails, and the failure must reach the
    // caller as an exception.
    EXPECT_THROW(chart.SaveImage(dir.filePath(QStringLiteral("missing/g.bmp")), "BMP"), ls::IoError);
}

TEST_F(ChartTest, CopiesTheChartToTheClipboard)
{
    Chart chart;
    chart.resize(320, 240);
    chart.show();
    DrawDiagonalAndCross(chart);
    // Empties the clipboard first, so that an image left there earlier cannot pass for the copy.
    QApplication::clipboard()->clear();
    chart.CopyToClipboard();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), chart.viewport()->size());
    EXPECT_GT(CountDominant(copied, Blue), 100);
}

} // namespace
} // namespace ls::app
