#include "app/long_csv_open.h"

#include "app/data_grid.h"
#include "app/dialogs.h"
#include "workbook/workbook.h"

#include <QCoreApplication>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct LongCsvOpenTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::LongCsvOpen)
};

std::optional<LongTable> ReadLongCsvFile(QWidget* parent, const QString& path, LongCsvContent content,
                                         bool fieldData)
{
    if (workbook::IsWorkbookPath(path.toStdString())) {
        // The first sheet, read by the tool's own rules.
        workbook::Sheet sheet;
        LongTable table;
        auto error = workbook::ReadSheet(LocalPath(path), {}, sheet);
        if (!error)
            error = workbook::SheetAsLongTable(sheet, content, table);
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
    LongCsvFile file = ls::ReadLongCsvFile(LocalPath(path), content);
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
