#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;

namespace ls::app {

// Buttons side by side while the strip is wide enough for them, one below
// the other when it is not, so that they never set the width of a panel.
class ButtonStrip : public QWidget {
    Q_OBJECT
public:
    explicit ButtonStrip(const QList<QWidget*>& buttons, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int SideBySideWidth() const;

    QList<QWidget*> buttons_;
    QBoxLayout* layout_;
};

} // namespace ls::app
