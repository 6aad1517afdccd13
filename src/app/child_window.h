#pragma once

#include <QWidget>

class QMenu;

namespace ls::app {

// A window that lives in the main window's document area. While it is the
// active one, its menu stands in the main menu bar between "&Archivo" and
// "&Ventana", so its shortcuts reach only this window.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The window's own menu, or nullptr when it has none.
    virtual QMenu* ChildMenu() { return nullptr; }
};

} // namespace ls::app
