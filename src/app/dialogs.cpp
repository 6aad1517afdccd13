#include "app/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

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
    const std::optional<SaveChoice> choice = SaveFile(parent, options);
    if (!choice)
        return std::nullopt;
    return choice->fileName;
}

std::optional<SaveChoice> QtDialogs::SaveFile(QWidget* parent, const FileDialogOptions& options)
{
    QFileDialog* dialog = MakeDialog(parent, options);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    const QStringList parts = options.filter.split(QLatin1Char('|'));
    const QStringList filters = QtFilter(options.filter).split(QStringLiteral(";;"));
    if (filters.size() > 1) {
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, parts, filters](const QString& chosen) {
            const qsizetype index = filters.indexOf(chosen);
            if (index >= 0 && 2 * index + 1 < parts.size())
                dialog->setDefaultSuffix(parts[2 * index + 1].section(QLatin1Char(';'), 0, 0).section(QLatin1Char('.'), 1));
        });
    }
    std::optional<SaveChoice> choice;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        choice = SaveChoice{dialog->selectedFiles().constFirst(),
                            static_cast<int>(std::max<qsizetype>(filters.indexOf(dialog->selectedNameFilter()), 0))};
    delete dialog;
    return choice;
}

std::optional<SaveChoice> Dialogs::SaveFile(QWidget* parent, const FileDialogOptions& options)
{
    const std::optional<QString> name = SaveFileName(parent, options);
    if (!name)
        return std::nullopt;
    return SaveChoice{*name, FilterIndexFor(options.filter, *name)};
}

int FilterIndexFor(const QString& filter, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int k = 0; k + 1 < parts.size(); k += 2) {
        for (const QString& pattern : parts[k + 1].split(QLatin1Char(';'))) {
            const QString suffix = pattern.mid(1); // "*.bmp" -> ".bmp"
            if (pattern.startsWith(QLatin1String("*.")) && name.endsWith(suffix, Qt::CaseInsensitive))
                return k / 2;
        }
    }
    return 0;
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
