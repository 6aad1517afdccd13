/*
 * Paints the program's icons and its sample square in code, so no image files are loaded here.
 * Each icon is a drawing function laid out on a 16 by 16 grid; Icon runs it once per size through
 * Paint, which scales the grid to the pixels wanted. The small Draw helpers supply shared shapes
 * and leave their pen and brush set, so a drawing sets its own again before going on.
 * LatinSquarePicture skips the grid and works in real pixels. QPixmap needs a live
 * QGuiApplication, so these functions can run only after it exists.
 */
#include "app/pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace ls::app {

namespace {

// Indexed by treatment number, so a square can have at most six treatments. The bars, frames and
// menu drawings also pick fixed entries, so a new order recolours them too.
const QColor kTreatmentColours[] = {QColor(0xd9, 0x4f, 0x3d), QColor(0x3d, 0x7e, 0xd9), QColor(0x4c, 0xa8, 0x5a),
                                    QColor(0xe8, 0xb5, 0x2e), QColor(0x8e, 0x5c, 0xc2), QColor(0x2e, 0xb5, 0xb0)};

QPixmap Paint(int size, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until filled; transparency lets the menu's background
    // show around the drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 24 the factor is 1.5, so a pen 0.8 wide comes out 1.2 pixels wide.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}

QIcon Icon(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    // The drawing is run afresh for each size, which keeps lines sharper than stretching one
    // bitmap would.
    for (int size : {16, 24, 32})
        icon.addPixmap(Paint(size, draw));
    return icon;
}

// An n x n cyclic square of coloured cells inside `area`.
void DrawSquare(QPainter& painter, const QRectF& area, int n, bool letters)
{
    const double cellWidth = area.width() / n;
    const double cellHeight = area.height() / n;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // Each row is the one above shifted by one, so no treatment repeats in a row or
            // column: with n = 3 the rows are 0 1 2, 1 2 0 and 2 0 1. n must be from 1 to 6 to
            // stay within the colours.
            const int treatment = (row + column) % n;
            const QRectF cell(area.left() + column * cellWidth, area.top() + row * cellHeight, cellWidth, cellHeight);
            painter.fillRect(cell, kTreatmentColours[treatment]);
            if (letters) {
                painter.setPen(Qt::white);
                painter.drawText(cell, Qt::AlignCenter, QString(QChar(u'A' + treatment)));
            }
        }
    }
    // The grid comes after the cells, whose fills would otherwise cover half of each line. The
    // lettered square is drawn in pixels and the others in grid units, hence the two widths.
    painter.setPen(QPen(QColor(40, 40, 40), letters ? 2.0 : 0.6));
    painter.setBrush(Qt::NoBrush);
    // Runs to n inclusive, since n cells need n + 1 lines to close the outer edge.
    for (int k = 0; k <= n; ++k) {
        painter.drawLine(QPointF(area.left() + k * cellWidth, area.top()),
                         QPointF(area.left() + k * cellWidth, area.bottom()));
        painter.drawLine(QPointF(area.left(), area.top() + k * cellHeight),
                         QPointF(area.right(), area.top() + k * cellHeight));
    }
}

void DrawPage(QPainter& painter)
{
    painter.setPen(QPen(QColor(60, 60, 60), 0.8));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(2.5, 1.5, 11, 13));
}

void DrawBars(QPainter& painter)
{
    // The y axis points down, so top plus height is 13 for every bar and they share a baseline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTreatmentColours[1]);
    painter.drawRect(QRectF(3, 8, 2.5, 5));
    painter.setBrush(kTreatmentColours[2]);
    painter.drawRect(QRectF(6.75, 4, 2.5, 9));
    painter.setBrush(kTreatmentColours[0]);
    painter.drawRect(QRectF(10.5, 6, 2.5, 7));
}

void DrawFrame(QPainter& painter, const QRectF& rect)
{
    painter.setPen(QPen(QColor(50, 50, 50), 0.8));
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
    // The title strip goes on last, over the white body.
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 2), kTreatmentColours[1]);
}

} // namespace

QIcon MenuIcon(int index)
{
    switch (index) {
    case 0:
        return Icon([](QPainter& p) {
            DrawPage(p);
            DrawSquare(p, QRectF(4.5, 4, 7, 7), 3, false);
        });
    case 1:
        return Icon([](QPainter& p) {
            DrawPage(p);
            DrawBars(p);
        });
    case 2:
        return Icon([](QPainter& p) {
            DrawPage(p);
            QPainterPath curve(QPointF(4, 12));
            curve.cubicTo(QPointF(8, 12), QPointF(8, 4), QPointF(12, 4));
            p.setPen(QPen(kTreatmentColours[0], 1.5));
            // DrawPage leaves a white brush, which would fill the area under the curve.
            p.setBrush(Qt::NoBrush);
            p.drawPath(curve);
        });
    case 3:
        return Icon([](QPainter& p) {
            p.setPen(QPen(QColor(120, 80, 10), 0.8));
            p.setBrush(kTreatmentColours[3]);
            QPolygonF folder;
            folder << QPointF(1.5, 4) << QPointF(6, 4) << QPointF(7.5, 5.5) << QPointF(14.5, 5.5)
                   << QPointF(14.5, 13.5) << QPointF(1.5, 13.5);
            p.drawPolygon(folder);
        });
    case 4:
        return Icon([](QPainter& p) {
            p.setPen(QPen(kTreatmentColours[0], 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
        });
    case 5:
        return Icon([](QPainter& p) {
            // Later frames overlap earlier ones, so the lowest right one looks frontmost.
            DrawFrame(p, QRectF(1.5, 1.5, 8, 7));
            DrawFrame(p, QRectF(4, 4.5, 8, 7));
            DrawFrame(p, QRectF(6.5, 7.5, 8, 7));
        });
    case 6:
        return Icon([](QPainter& p) {
            DrawFrame(p, QRectF(1.5, 1.5, 6, 6));
            DrawFrame(p, QRectF(8.5, 1.5, 6, 6));
            DrawFrame(p, QRectF(1.5, 8.5, 6, 6));
            DrawFrame(p, QRectF(8.5, 8.5, 6, 6));
        });
    // Takes 7 and any number without a case of its own, so an icon always comes back.
    default:
        return Icon([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kTreatmentColours[1]);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(7, 3.5, 2, 2));
            p.drawRect(QRectF(7, 6.5, 2, 6));
        });
    }
}

QPixmap LatinSquarePicture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(245, 245, 240));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    // Integer division: a height below 8 would give size 0, which Qt rejects.
    font.setPixelSize(height / 8);
    painter.setFont(font);
    // Leaves 8 pixels above and below. For 200 by 136 the side is 120, the left edge 40 and each
    // cell 30, with letters 17 pixels high.
    const int side = height - 16;
    DrawSquare(painter, QRectF((width - side) / 2.0, 8, side, side), 4, true);
    return pixmap;
}

QIcon AnalyseIcon()
{
    return Icon([](QPainter& p) {
        DrawSquare(p, QRectF(1.5, 1.5, 9, 9), 3, false);
        p.setPen(QPen(QColor(40, 40, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
        // The lens stays unfilled so the cells show through it.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(7, 7, 5, 5));
        p.drawLine(QPointF(11.5, 11.5), QPointF(14.5, 14.5));
    });
}

QIcon ExactIcon()
{
    return Icon([](QPainter& p) {
        DrawFrame(p, QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::black, 1.1));
        p.drawPolyline(QPolygonF() << QPointF(3, 12) << QPointF(5.5, 7) << QPointF(8, 10) << QPointF(10.5, 5)
                                   << QPointF(13, 11));
    });
}

} // namespace ls::app
