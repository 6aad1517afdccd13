/*
 * Words and shows the messages about opening a table file, and prepares the options of its file
 * dialog. A file that is refused or whose table is not square is reported as an error, one read in
 * part as a warning. PartialReadText builds its sentence from the place where reading stopped, and
 * WarnIfPartial shows it. WarnIfPartial does nothing for a file read whole, so a caller can pass
 * it any result without checking first.
 */
#include "app/table_messages.h"

#include "app/dialogs.h"

#include <QCoreApplication>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct TableMessagesTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::TableMessages)
};

FileDialogOptions TableFileOptions(const QString& title)
{
    // Sets only the title, the filter and the suffix; the other options keep their defaults unless
    // the caller changes them.
    FileDialogOptions options;
    options.title = title;
    options.filter = QStringLiteral("ASCII|*.asc");
    options.defaultSuffix = QStringLiteral("asc");
    return options;
}

void ShowRefusedFile(QWidget* parent)
{
    CurrentDialogs().Message(parent, QMessageBox::Critical, TableMessagesTexts::tr("Abrir Archivo"),
                             TableMessagesTexts::tr("Hay un error en el archivo, o no es un archivo ASCII."), QMessageBox::Ok);
}

void ShowNotSquare(QWidget* parent, int rows, int columns)
{
    // Each arg fills the lowest marker left, so the rows must come before the columns.
    CurrentDialogs().Message(parent, QMessageBox::Critical, TableMessagesTexts::tr("Abrir Archivo"),
                             TableMessagesTexts::tr("La tabla del archivo tiene %1 filas y %2 columnas: un cuadrado latino "
                                            "tiene tantas filas como columnas.")
                                 .arg(rows)
                                 .arg(columns),
                             QMessageBox::Ok);
}

QString PartialReadText(const LoadResult& result)
{
    // Row 0 stands for the line of column names and column 0 for the attribute that begins a row,
    // so cells count from 1. An invalid stop at row 3, column 0 reads "atributo no válido en la
    // fila 3"; at row 3, column 2 it names the cell. The end of the file is tested first in each
    // case, and `cut` matters only for a cell.
    const LoadStop& stop = result.stop;
    QString where;
    if (stop.row == 0) {
        where = stop.endOfFile ? TableMessagesTexts::tr("el archivo termina antes de los nombres de las columnas")
                               : TableMessagesTexts::tr("nombres de las columnas no válidos");
    } else if (stop.column == 0) {
        where = stop.endOfFile ? TableMessagesTexts::tr("el archivo termina antes del comienzo de la fila %1").arg(stop.row)
                               : TableMessagesTexts::tr("atributo no válido en la fila %1").arg(stop.row);
    } else {
        where = stop.endOfFile
                    ? TableMessagesTexts::tr("el archivo termina antes de la fila %1, columna %2").arg(stop.row).arg(stop.column)
                : stop.cut ? TableMessagesTexts::tr("el archivo termina dentro del valor de la fila %1, columna %2, sin su fin "
                                            "de línea")
                                 .arg(stop.row)
                                 .arg(stop.column)
                           : TableMessagesTexts::tr("valor no válido en la fila %1, columna %2").arg(stop.row).arg(stop.column);
    }
    // `where` goes in with its own markers already filled; one left in it would be replaced by the
    // line number in the next arg.
    return TableMessagesTexts::tr("El archivo se leyó sólo en parte: %1 (línea %2 del archivo). Las celdas siguientes no se leyeron y quedan como parcelas perdidas.")
        .arg(where)
        .arg(stop.line);
}

void WarnIfPartial(QWidget* parent, const LoadResult& result)
{
    if (!result.partial)
        return;
    CurrentDialogs().Message(parent, QMessageBox::Warning, TableMessagesTexts::tr("Abrir Archivo"), PartialReadText(result),
                             QMessageBox::Ok);
}

} // namespace ls::app
