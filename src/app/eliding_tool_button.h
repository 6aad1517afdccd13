#pragma once

#include <QToolButton>

namespace ls::app {

// A flat tool button whose caption gives way when the window is narrow: it
// loses characters from its start, so the part that changes ("95%",
// "Uniforme") stays in sight. text() and the accessible name keep the
// whole caption.
class ElidingToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit ElidingToolButton(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ls::app
