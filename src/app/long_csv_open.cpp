#include "app/long_csv_open.h"

#include "app/data_grid.h"
#include "app/dialogs.h"
#include "app/interface_language.h"
#include "workbook/workbook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <string>
#include <vector>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct LongCsvOpenTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::LongCsvOpen)
};

namespace {

// The reader's usual bounds, its refusals said in the windows' language.
workbook::Limits ReaderLimits()
{
    workbook::Limits limits;
    limits.language = InterfaceLanguage();
    return limits;
}

// The sheet to read: the only one, or the one the user picks from the list
// (none when the choice was cancelled). A file that is no workbook has its
// error, shown as every refused workbook is.
std::optional<std::string> ChooseSheet(QWidget* parent, const QString& path,
                                       std::optional<workbook::WorkbookError>& error)
{
    std::vector<std::string> names;
    error = workbook::SheetNames(LocalPath(path), names, ReaderLimits());
    if (error || names.size() < 2)
        return std::string();
    QStringList items;
    for (const std::string& name : names)
        items << QString::fromStdString(name);
    const std::optional<int> chosen = CurrentDialogs().ChooseItem(
        parent, LongCsvOpenTexts::tr("Elegir hoja"),
        LongCsvOpenTexts::tr("El libro «%1» tiene %2 hojas. ¿Cuál desea abrir?").arg(QFileInfo(path).fileName()).arg(names.size()),
        items);
    if (!chosen)
        return std::nullopt;
    return names[static_cast<std::size_t>(*chosen)];
}

} // namespace

QString SheetCaption(const QString& sheet)
{
    return sheet.isEmpty() ? QString() : LongCsvOpenTexts::tr(" (hoja «%1»)").arg(sheet);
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
            error = workbook::ReadSheet(LocalPath(path), *name, sheet, ReaderLimits());
        if (!error && chosenSheet)
            *chosenSheet = QString::fromStdString(*name);
        if (!error)
            error = workbook::SheetAsLongTable(sheet, content, table, InterfaceLanguage());
        if (!error && (fieldData || IsOneCompleteSquare(table)))
            return table;
        QString reason = error ? QString::fromStdString(error->message)
                               : LongCsvOpenTexts::tr("tiene parcelas perdidas o varios cuadrados; analícelo con latinsquare-cli");
        if (!reason.endsWith(QLatin1Char('.')))
            reason += QLatin1Char('.');
        CurrentDialogs().Message(parent, QMessageBox::Critical, LongCsvOpenTexts::tr("Abrir Archivo"),
                                 LongCsvOpenTexts::tr("El libro «%1» no se puede leer: %2").arg(path, reason), QMessageBox::Ok);
        return std::nullopt;
    }
    LongCsvFile file = ls::ReadLongCsvFile(LocalPath(path), content, InterfaceLanguage());
    QString reason;
    switch (file.read) {
    case WholeFile::Read: {
        if (file.table && (fieldData || IsOneCompleteSquare(*file.table)))
            return std::move(file.table);
        if (file.table) {
            // Lost plots would show as zeros here: the command line analyses them.
            reason = LongCsvOpenTexts::tr("tiene parcelas perdidas o varios cuadrados; analícelo con latinsquare-cli");
            break;
        }
        reason = LongCsvOpenTexts::tr("línea %1: %2").arg(file.error->line).arg(QString::fromStdString(file.error->message));
        break;
    }
    case WholeFile::TooLarge:
        reason = LongCsvOpenTexts::tr("es demasiado grande para un cuadrado");
        break;
    case WholeFile::NotRegular:
        reason = LongCsvOpenTexts::tr("no es un archivo normal");
        break;
    }
    // The layout's own messages are sentences that end in a full stop.
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    CurrentDialogs().Message(parent, QMessageBox::Critical, LongCsvOpenTexts::tr("Abrir Archivo"),
                             LongCsvOpenTexts::tr("El archivo «%1» no se puede leer como CSV largo: %2").arg(path, reason),
                             QMessageBox::Ok);
    return std::nullopt;
}

} // namespace ls::app
