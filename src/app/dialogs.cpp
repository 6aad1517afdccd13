#include "app/dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace ls::app {

namespace {
Dialogs* installed = nullptr;

QFileDialog* MakeDialog(QWidget* parent, const FileDialogOptions& options)
{
    auto* dialog = new QFileDialog(parent, options.title);
    dialog->setNameFilter(QtFilter(options.filter));
    if (!options.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(options.defaultSuffix);
    if (!options.fileName.isEmpty())
        dialog->selectFile(options.fileName);
    return dialog;
}

std::optional<QString> Run(QFileDialog* dialog)
{
    std::optional<QString> chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    delete dialog;
    return chosen;
}
} // namespace

QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int k = 0; k + 1 < parts.size(); k += 2) {
        QString patterns = parts[k + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[k] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> QtDialogs::OpenFileName(QWidget* parent, const FileDialogOptions& options)
{
    QFileDialog* dialog = MakeDialog(parent, options);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

std::optional<QString> QtDialogs::SaveFileName(QWidget* parent, const FileDialogOptions& options)
{
    QFileDialog* dialog = MakeDialog(parent, options);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    return Run(dialog);
}

QMessageBox::StandardButton QtDialogs::Message(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                               const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

Dialogs& CurrentDialogs()
{
    static QtDialogs real;
    return installed ? *installed : real;
}

void SetDialogs(Dialogs* dialogs)
{
    installed = dialogs;
}

} // namespace ls::app
