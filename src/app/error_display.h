#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace ls::app {

// The Spanish wording of the operating system's reason for an errno value.
QString SystemReason(int error);

// The text the error display shows for an exception that escaped a command,
// e.g. "No se puede crear el archivo «/tmp/x.asc»: Permiso denegado".
QString ErrorText(const std::exception& error);

// Shows the application-wide error message box for the exception being handled.
void ShowError(QWidget* parent, const std::exception& error);

// Runs one user command. An exception escaping it is shown by the error
// display and the program goes on. Returns false when the command failed.
bool Guarded(QWidget* parent, const std::function<void()>& command);

// The slot a window connects a command to: `handler` run on `window` through
// Guarded, so an error escaping it is shown over that window.
template <class Window> auto GuardedSlot(Window* window, void (Window::*handler)())
{
    return [window, handler] { Guarded(window, [&] { (window->*handler)(); }); };
}

// Catches whatever escapes an event handler that did not go through
// Guarded, so no exception ever crosses Qt's event loop.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ls::app
