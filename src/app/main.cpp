#include "app/about_box.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/file_arguments.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "core/random/fatal_error.h"

#include <QLocale>
#include <QScreen>

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

void ShowFatalError(const std::string& message, const std::string& caption)
{
    ls::app::CurrentDialogs().Message(nullptr, QMessageBox::Critical, QString::fromStdString(caption),
                                      QString::fromStdString(message), QMessageBox::Ok);
    std::exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    // File names that look like Qt's options reach the program as files.
    std::vector<std::string> words = ls::app::ProtectFileArguments(std::vector<std::string>(argv, argv + argc));
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    int count = static_cast<int>(words.size());
    ls::app::Application app(count, pointers.data());
    QApplication::setApplicationName(QStringLiteral("latinsquare"));
    QApplication::setApplicationVersion(QStringLiteral(LATINSQUARE_VERSION));
    // The desktop shows the installed menu entry's name and icon for the
    // program's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("latinsquare"));

    // The windows speak the language chosen in their menu, or at the first
    // start the system's (Spanish for a Spanish locale, English otherwise);
    // Qt's own buttons and dialogs speak it too. Numbers follow the user's
    // regional settings, the same ones the reports take their decimal
    // separator from, whatever the language.
    ls::app::SetInterfaceLanguage(ls::app::StartLanguage());
    QLocale::setDefault(QLocale::system());

    ls::SetFatalErrorHandler(&ShowFatalError);

    try {
        ls::app::MainWindow window;
        QObject::connect(&window, &ls::app::MainWindow::Closed, &app, &QApplication::quit, Qt::QueuedConnection);
        window.SetAboutDialog(new ls::app::AboutBox(&window));
        window.ReadSettings();
        window.show();
        window.NewEditor();
        // `latinsquare FILE...`, as a file manager starts it.
        window.OpenFiles(QApplication::arguments().mid(1));
        return QApplication::exec();
    } catch (const std::exception& error) {
        // A failure while starting up ends the program after its message.
        ls::app::ShowError(nullptr, error);
        return EXIT_FAILURE;
    }
}
