#pragma once

#include <QWidget>

class QLayout;
class QMenu;

namespace ls::app {

// A window that lives in the main window's document area. While it is the
// active one, its menu stands in the main menu bar between "&Archivo" and
// "&Ventana", so its shortcuts reach only this window.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    // Every window's drop-down lists are announced by their names (NameDropDownLists).
    explicit ChildWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The window's own menu, or nullptr when it has none.
    virtual QMenu* ChildMenu() { return nullptr; }

    // Called by the main window when this window becomes the active one and
    // when another one (or none) takes its place.
    virtual void ChildActivated() {}
    virtual void ChildDeactivated() {}

    // Asks the long work this window started to stop soon.
    virtual void CancelWork() {}

    // Whether closing would ask about changes not yet saved.
    virtual bool HasUnsavedChanges() const { return false; }
    // The language of the windows has changed: the texts that came whole
    // from tr() already speak it; the window puts the ones it composes
    // (a report, a note with a figure) in it too.
    virtual void Retranslate() {}

signals:
    // A text for the main window's status line.
    void StatusMessage(const QString& text);
    // Long work has started in this window, has done the share `done`
    // (0 to 1) of its work, or has ended, finished or stopped.
    void WorkStarted();
    void WorkProgress(double done);
    void WorkEnded();

protected:
    // Makes `content` the window's whole area, scrolled when the window is
    // smaller than it needs: tiling many windows into a small main window
    // then keeps each one inside its tile.
    void SetScrolledContent(QLayout* content);
    void changeEvent(QEvent* event) override;
};

} // namespace ls::app
