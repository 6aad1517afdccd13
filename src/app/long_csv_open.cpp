#include "app/long_csv_open.h"

#include "app/data_grid.h"
#include "app/dialogs.h"
#include "workbook/workbook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <string>
#include <vector>

namespace ls::app {

namespace {

QString Translate(const char* text)
{
    return QCoreApplication::translate("ls::app::LongCsvOpen", text);
}

// The sheet to read: the only one, or the one the user picks from the list
// (none when the choice was cancelled). A file that is no workbook has its
// error, shown as every refused workbook is.
std::optional<std::string> ChooseSheet(QWidget* parent, const QString& path,
                                       std::optional<workbook::WorkbookError>& error)
{
    std::vector<std::string> names;
    error = workbook::SheetNames(LocalPath(path), names);
    if (error || names.size() < 2)
        return std::string();
    QStringList items;
    for (const std::string& name : names)
        items << QString::fromStdString(name);
    const std::optional<int> chosen = CurrentDialogs().ChooseItem(
        parent, Translate("Elegir hoja"),
        Translate("El libro «%1» tiene %2 hojas. ¿Cuál desea abrir?").arg(QFileInfo(path).fileName()).arg(names.size()),
        items);
    if (!chosen)
        return std::nullopt;
    return names[static_cast<std::size_t>(*chosen)];
}

} // namespace

QString SheetCaption(const QString& sheet)
{
    return sheet.isEmpty() ? QString() : Translate(" (hoja «%1»)").arg(sheet);
}

std::optional<LongTable> ReadLongCsvFile(QWidget* parent, const QString& path, LongCsvContent content,
                                         bool fieldData, QString* chosenSheet)
{
    if (chosenSheet)
        chosenSheet->clear();
    if (workbook::IsWorkbookPath(path.toStdString())) {
        // The sheet chosen (the first of one), read by the tool's own rules.
        std::optional<workbook::WorkbookError> error;
        const std::optional<std::string> name = ChooseSheet(parent, path, error);
        if (!name)
            return std::nullopt;
        workbook::Sheet sheet;
        LongTable table;
        if (!error)
            error = workbook::ReadSheet(LocalPath(path), *name, sheet);
        if (!error && chosenSheet)
            *chosenSheet = QString::fromStdString(*name);
        if (!error)
            error = workbook::SheetAsLongTable(sheet, content, table);
        if (!error && (fieldData || IsOneCompleteSquare(table)))
            return table;
        QString reason = error ? QString::fromStdString(error->message)
                               : QStringLiteral("tiene parcelas perdidas o varios cuadrados; analícelo con latinsquare-cli");
        if (!reason.endsWith(QLatin1Char('.')))
            reason += QLatin1Char('.');
        CurrentDialogs().Message(parent, QMessageBox::Critical, QStringLiteral("Abrir Archivo"),
                                 QStringLiteral("El libro «%1» no se puede leer: %2").arg(path, reason), QMessageBox::Ok);
        return std::nullopt;
    }
    LongCsvFile file = ls::ReadLongCsvFile(LocalPath(path), content);
    QString reason;
    switch (file.read) {
    case WholeFile::Read: {
        if (file.table && (fieldData || IsOneCompleteSquare(*file.table)))
            return std::move(file.table);
        if (file.table) {
            // Lost plots would show as zeros here: the command line analyses them.
            reason = QStringLiteral("tiene parcelas perdidas o varios cuadrados; analícelo con latinsquare-cli");
            break;
        }
        reason = QStringLiteral("línea %1: %2").arg(file.error->line).arg(QString::fromStdString(file.error->message));
        break;
    }
    case WholeFile::TooLarge:
        reason = QStringLiteral("es demasiado grande para un cuadrado");
        break;
    case WholeFile::NotRegular:
        reason = QStringLiteral("no es un archivo normal");
        break;
    }
    // The layout's own messages are sentences that end in a full stop.
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    CurrentDialogs().Message(parent, QMessageBox::Critical, QStringLiteral("Abrir Archivo"),
                             QStringLiteral("El archivo «%1» no se puede leer como CSV largo: %2").arg(path, reason),
                             QMessageBox::Ok);
    return std::nullopt;
}

} // namespace ls::app
