#include "app/file_dialog_options.h"

#include "app/table_messages.h"

namespace ls::app {

namespace {
const QString kLongCsvFilter = QStringLiteral("CSV largo (fila, columna, tratamiento, respuesta)|*.csv");
const QString kWorkbookFilter = QStringLiteral("Libro de cálculo (Excel, LibreOffice)|*.xlsx;*.ods");
}

FileDialogOptions OpenOptions(const QString& title)
{
    FileDialogOptions options = TableFileOptions(title);
    options.filter = QStringLiteral("Todos los archivos admitidos|*.asc;*.csv;*.xlsx;*.ods|") + options.filter +
                     QLatin1Char('|') + kLongCsvFilter + QLatin1Char('|') + kWorkbookFilter;
    return options;
}

FileDialogOptions TableOrLongCsvSaveOptions()
{
    FileDialogOptions options = TableFileOptions(QStringLiteral("Guardar"));
    options.filter += QLatin1Char('|') + kLongCsvFilter;
    options.confirmOverwrite = true;
    return options;
}

FileDialogOptions LongCsvSaveOptions()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Guardar como CSV");
    options.filter = kLongCsvFilter;
    options.defaultSuffix = QStringLiteral("csv");
    options.confirmOverwrite = true;
    return options;
}

} // namespace ls::app
