/*
 * Keeps a panel's buttons in one row or one column and, on each resize, compares the strip's width
 * with the room their size hints need side by side.
 */
#include "app/button_strip.h"

#include <QBoxLayout>

#include <algorithm>

namespace ls::app {

ButtonStrip::ButtonStrip(const QList<QWidget*>& buttons, QWidget* parent)
    : QWidget(parent), buttons_(buttons), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    for (QWidget* button : buttons_)
        layout_->addWidget(button, 0, Qt::AlignLeft);
    // The stretch takes the spare room, so the buttons stay packed at the start.
    layout_->addStretch(1);
}

// As narrow as the widest button, whichever way they stand now.
QSize ButtonStrip::minimumSizeHint() const
{
    int widest = 0;
    for (const QWidget* button : buttons_)
        widest = std::max(widest, button->sizeHint().width());
    return {widest, layout_->minimumSize().height()};
}

int ButtonStrip::SideBySideWidth() const
{
    int width = layout_->spacing() * std::max(0, static_cast<int>(buttons_.size()) - 1);
    for (const QWidget* button : buttons_)
        width += button->sizeHint().width();
    return width;
}

void ButtonStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QBoxLayout::Direction direction =
        width() >= SideBySideWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Only a real change of direction touches the layout; updateGeometry then tells the parent
    // layout that the size hints have changed.
    if (direction != layout_->direction()) {
        layout_->setDirection(direction);
        updateGeometry();
    }
}

} // namespace ls::app
