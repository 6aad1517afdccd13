/*
 * Builds the file dialogs' options, whose filters are pairs of a name and its patterns, all joined
 * by '|'. The open dialog and the table save dialog extend the table file's options; the CSV save
 * dialog starts from empty ones.
 */
#include "app/file_dialog_options.h"

#include "app/table_messages.h"

#include <QCoreApplication>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct FileDialogOptionsTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::FileDialogOptions)
};

namespace {
QString LongCsvFilter()
{
    // The bar and the pattern are part of the translated text, so a translation must keep both.
    return FileDialogOptionsTexts::tr("CSV largo (fila, columna, tratamiento, respuesta)|*.csv");
}
QString WorkbookFilter()
{
    return FileDialogOptionsTexts::tr("Libro de cálculo (Excel, LibreOffice)|*.xlsx;*.ods");
}
} // namespace

FileDialogOptions OpenOptions(const QString& title)
{
    FileDialogOptions options = TableFileOptions(title);
    // The first entry ends in its own bar, so the table's filter follows without another.
    options.filter = FileDialogOptionsTexts::tr("Todos los archivos admitidos|*.asc;*.csv;*.xlsx;*.ods|") + options.filter +
                     QLatin1Char('|') + LongCsvFilter() + QLatin1Char('|') + WorkbookFilter();
    return options;
}

FileDialogOptions TableOrLongCsvSaveOptions()
{
    FileDialogOptions options = TableFileOptions(FileDialogOptionsTexts::tr("Guardar"));
    // Appended, so the table's filter stays first.
    options.filter += QLatin1Char('|') + LongCsvFilter();
    options.confirmOverwrite = true;
    return options;
}

FileDialogOptions LongCsvSaveOptions()
{
    FileDialogOptions options;
    options.title = FileDialogOptionsTexts::tr("Guardar como CSV");
    options.filter = LongCsvFilter();
    options.defaultSuffix = QStringLiteral("csv");
    options.confirmOverwrite = true;
    return options;
}

} // namespace ls::app
