#include "app/layout_view.h"

#include "workbook/workbook.h"

#include "app/data_grid.h"
#include "app/table_messages.h"
#include "core/files/input_file.h"

#include <cmath>

namespace ls::app {

std::vector<std::vector<int>> TreatmentRows(const DataGrid& grid)
{
    const int n = grid.NrOfColumns();
    std::vector<std::vector<int>> rows(n, std::vector<int>(n, 0));
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double value = grid.Value(j, i);
            if (value == std::floor(value) && std::abs(value) <= 1e6)
                rows[i - 1][j - 1] = static_cast<int>(value);
        }
    return rows;
}

void ShowLayout(DataGrid& grid, const TreatmentLayout& layout)
{
    const int n = layout.Size();
    grid.BeginUpdate();
    grid.SetSize(n, n);
    grid.Model()->Modify([&layout, n](NumericTable& table) {
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                table.SetValue(j, i, layout.At(i, j));
    });
    for (int j = 1; j <= n; ++j)
        grid.SetDecimals(j, 0);
    grid.EndUpdate();
}

LayoutProblem MarkBrokenCells(DataGrid& grid)
{
    const std::vector<std::vector<int>> rows = TreatmentRows(grid);
    std::vector<std::pair<int, int>> cells;
    for (const auto& [row, column] : CellsBreakingTheSquare(rows))
        cells.emplace_back(column, row);
    grid.Model()->SetMarkedCells(cells);
    return TreatmentLayout::FromRows(rows).problem;
}

DataGrid* CreateLayoutGrid()
{
    auto* grid = new DataGrid;
    grid->setAccessibleName(QStringLiteral("Diseño de tratamientos"));
    grid->SetEditable(false);
    // Only as wide as its headings, so that beside the data in a small
    // window it leaves the data grid the room it needs.
    grid->SetColumnWidths(32, 32);
    grid->SetRowHeight(24);
    grid->FitToHeadings();
    return grid;
}

bool IsLongCsvPath(const QString& path)
{
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

bool IsTablePath(const QString& path)
{
    return path.endsWith(QStringLiteral(".asc"), Qt::CaseInsensitive);
}

namespace {
const QString kLongCsvFilter = QStringLiteral("CSV largo (fila, columna, tratamiento, respuesta)|*.csv");
const QString kWorkbookFilter = QStringLiteral("Libro de cálculo (Excel, LibreOffice)|*.xlsx;*.ods");
}

bool IsWorkbookPath(const QString& path)
{
    return workbook::IsWorkbookPath(path.toStdString());
}

FileDialogOptions AnalysisOpenOptions(const QString& title)
{
    FileDialogOptions options = TableFileOptions(title);
    options.filter = QStringLiteral("Todos los archivos admitidos|*.asc;*.csv;*.xlsx;*.ods|") + options.filter +
                     QLatin1Char('|') + kLongCsvFilter + QLatin1Char('|') + kWorkbookFilter;
    return options;
}

FileDialogOptions TableOrLongCsvOptions(const QString& title)
{
    FileDialogOptions options = TableFileOptions(title);
    options.filter = QStringLiteral("Todos los archivos admitidos|*.asc;*.csv|") + options.filter +
                     QLatin1Char('|') + kLongCsvFilter;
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

std::optional<LongTable> ReadLongCsvFile(QWidget* parent, const QString& path, LongCsvContent content,
                                         bool fieldData)
{
    std::string bytes;
    QString reason;
    if (IsWorkbookPath(path)) {
        // The first sheet, read with the tool's own rules.
        workbook::Sheet sheet;
        LongTable table;
        auto error = workbook::ReadSheet(LocalPath(path), {}, sheet);
        if (!error)
            error = workbook::SheetAsLongTable(sheet, content, table);
        if (!error && (fieldData || IsOneCompleteSquare(table)))
            return table;
        reason = error ? QString::fromStdString(error->message)
                       : QStringLiteral("tiene parcelas perdidas o varios cuadrados; analícelo con latinsquare-cli");
        if (!reason.endsWith(QLatin1Char('.')))
            reason += QLatin1Char('.');
        CurrentDialogs().Message(parent, QMessageBox::Critical, QStringLiteral("Abrir Archivo"),
                                 QStringLiteral("El libro «%1» no se puede leer: %2").arg(path, reason), QMessageBox::Ok);
        return std::nullopt;
    }
    switch (ReadWholeFile(LocalPath(path), kMaxCsvBytes, bytes)) {
    case WholeFile::Read: {
        LongTable table;
        const auto error = ReadLongCsv(bytes, content, table);
        if (!error && (fieldData || IsOneCompleteSquare(table)))
            return table;
        if (!error) {
            // Lost plots would show as zeros here: the command line analyses them.
            reason = QStringLiteral("tiene parcelas perdidas o varios cuadrados; analícelo con latinsquare-cli");
            break;
        }
        reason = QStringLiteral("línea %1: %2").arg(error->line).arg(QString::fromStdString(error->message));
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
