#include "app/about_box.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/file_arguments.h"
#include "app/main_window.h"
#include "core/random/fatal_error.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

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
    // Texts Qt takes from the system (the file types of the file dialog)
    // in Spanish first. Only the language list changes: numbers, and with
    // them the reports' decimal separator, stay as the system has them.
    const QByteArray languages = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", languages.isEmpty() ? QByteArray("es") : "es:" + languages);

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

    // Every window speaks Spanish, so Qt's own buttons and dialogs must too,
    // whatever the desktop's language. Numbers follow the user's regional
    // settings, the same ones the reports take their decimal separator from.
    QTranslator qtTranslations;
    if (qtTranslations.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);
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
