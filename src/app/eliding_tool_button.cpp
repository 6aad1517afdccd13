#include "app/eliding_tool_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace ls::app {

namespace {
// Enough for "…95%" or "…orme" beside the picture.
constexpr int ShortestCaption = 5;
} // namespace

ElidingToolButton::ElidingToolButton(QWidget* parent) : QToolButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ElidingToolButton::minimumSizeHint() const
{
    const QSize full = sizeHint();
    const int captionWidth = fontMetrics().horizontalAdvance(text());
    const int shortest = fontMetrics().averageCharWidth() * ShortestCaption;
    // With a full width of 120, a caption of 80 and characters averaging 7, the minimum is 120 -
    // 80 + 35 = 75.
    return QSize(full.width() - captionWidth + std::min(captionWidth, shortest), full.height());
}

void ElidingToolButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const int captionWidth = fontMetrics().horizontalAdvance(text());
    const int room = width() - (sizeHint().width() - captionWidth);
    // The whole caption wherever its rounded width fits: elidedText measures
    // the unrounded one, which may be a fraction of a pixel wider.
    if (room < captionWidth)
        option.text = fontMetrics().elidedText(text(), Qt::ElideLeft, std::max(room, 0));
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace ls::app
