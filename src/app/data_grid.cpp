/*
 * Shows and edits a table of numbers in which NaN stands for a lost plot. Typed entries reach the
 * model through setData, which either stores the number or keeps the old value and records the
 * refused text for the cell; pasting and emptying instead change many cells in one Modify call.
 * The model holds the table, the decimals of the columns and the marked and refused cells, while
 * the view adds keys, column widths, loading and saving. Table columns and rows count from 1 and
 * Qt's indexes from 0, so the two are converted wherever they meet.
 */
#include "app/data_grid.h"

#include <QCoreApplication>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace ls::app {

// The texts of this file that no window class owns, under one context of the
// translation file.
struct DataGridTexts {
    Q_DECLARE_TR_FUNCTIONS(ls::app::DataGrid)
};

std::optional<double> ParseNumber(const QString& text)
{
    // Comma and point both serve as the decimal mark, so two of them in one text are refused, not
    // guessed at: "1,5" gives 1.5 and "1.234,5" gives nothing. A lone mark is never a thousands
    // separator, so "1.234" is a little over one.
    QString plain = text.trimmed();
    if (plain.count(QLatin1Char(',')) + plain.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(plain, &ok);
    // The finite test keeps out a typed "nan" or "inf"; NaN in particular would turn the cell into
    // a lost plot.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString LostPlotText()
{
    return DataGridTexts::tr("perdida");
}

QString RefusedEntryText(const QString& text)
{
    // Quoted short, so a pasted page does not flood the status line.
    constexpr int shown = 40;
    // A text of 40 characters is quoted whole; one of 41 loses its last character to the ellipsis.
    const QString typed = text.trimmed();
    const QString quoted = typed.size() > shown ? typed.left(shown) + QStringLiteral("…") : typed;
    return DataGridTexts::tr("«%1» no es un número: escriba un número con coma o punto decimal, sin separador de miles.")
        .arg(quoted);
}

PastedBlock ReadPastedBlock(const QString& text)
{
    // Reads tab-separated lines, all or nothing. "1", tab, "2", line break, "3", tab, line break
    // gives the rows {1, 2} and {3, NaN}. Rows may differ in length, and a carriage return before
    // the line break is trimmed away with the other blanks.
    PastedBlock block;
    QStringList lines = text.split(QLatin1Char('\n'));
    // A spreadsheet ends its copy with a line break.
    if (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        std::vector<double> row;
        for (const QString& field : line.split(QLatin1Char('\t'))) {
            if (field.trimmed().isEmpty()) {
                // NaN here means that the field held nothing; PasteBlock skips it and leaves the
                // cell's value in place.
                row.push_back(std::nan(""));
                continue;
            }
            const std::optional<double> number = ParseNumber(field);
            if (!number) {
                // A refusal that is not empty is how the caller recognises failure. The rows
                // already read are dropped so that no half block can be pasted.
                block.refusal = RefusedEntryText(field);
                block.rows.clear();
                return block;
            }
            row.push_back(*number);
        }
        block.rows.push_back(std::move(row));
    }
    return block;
}

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// One entry of 3 decimals, the default that Resize and Replace also give to new columns and
// Decimals to a column out of range.
NumericTableModel::NumericTableModel(QObject* parent) : QAbstractTableModel(parent), decimals_(1, 3) {}

int NumericTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.NrOfRows();
}

int NumericTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.NrOfColumns();
}

int NumericTableModel::Decimals(int column) const
{
    return column >= 1 && column <= static_cast<int>(decimals_.size()) ? decimals_[column - 1] : 3;
}

QVariant NumericTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The table takes the column first and counts from 1: the index with row 0 and column 2 is
    // Value(3, 1).
    const double value = table_.Value(index.column() + 1, index.row() + 1);
    switch (role) {
    case Qt::DisplayRole:
        return std::isnan(value) ? LostPlotText() : QLocale().toString(value, 'f', Decimals(index.column() + 1));
    case Qt::EditRole:
        // The editor gets the value's own digits, not the rounded ones on show: 2.34567 in a
        // column of 3 decimals is displayed as 2.346 but edited in full. A lost plot opens as an
        // empty text.
        return std::isnan(value) ? QString() : QLocale().toString(value, 'g', QLocale::FloatingPointShortest);
    case Qt::ForegroundRole: return std::isnan(value) ? QVariant(QColor(Qt::gray)) : QVariant();
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return IsMarked(index.column() + 1, index.row() + 1) || IsRefused(index.column() + 1, index.row() + 1)
                   ? QVariant(QColor(255, 150, 150))
                   : QVariant();
    case Qt::ToolTipRole:
        // refused_ keeps the text as typed and the message is composed on each request, so it
        // follows a change of language.
        for (const auto& [cell, text] : refused_)
            if (cell == std::make_pair(index.column() + 1, index.row() + 1))
                return RefusedEntryText(text);
        return {};
    default: return {};
    }
}

void NumericTableModel::SetMarkedCells(const std::vector<std::pair<int, int>>& cells)
{
    // The cells are pairs of column and row, counted from 1. An unchanged list causes no repaint;
    // a changed one announces the whole table, since cells that lose their mark must be redrawn as
    // well.
    if (cells == marked_)
        return;
    marked_ = cells;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

bool NumericTableModel::IsMarked(int column, int row) const
{
    return std::find(marked_.begin(), marked_.end(), std::make_pair(column, row)) != marked_.end();
}

bool NumericTableModel::IsRefused(int column, int row) const
{
    return std::any_of(refused_.begin(), refused_.end(),
                       [&](const auto& entry) { return entry.first == std::make_pair(column, row); });
}

void NumericTableModel::SetRefused(int column, int row, const QString& text)
{
    // Removing an earlier refusal first keeps at most one entry per cell, so the tooltip shows the
    // latest text. The table is not touched, hence no Changed.
    ClearRefused(column, row);
    refused_.push_back({{column, row}, text});
    const QModelIndex cell = index(row - 1, column - 1);
    emit dataChanged(cell, cell, {Qt::BackgroundRole, Qt::ToolTipRole});
    emit EntryRefused(RefusedEntryText(text));
}

void NumericTableModel::ClearRefused(int column, int row)
{
    const auto end = std::remove_if(refused_.begin(), refused_.end(),
                                    [&](const auto& entry) { return entry.first == std::make_pair(column, row); });
    if (end == refused_.end())
        return;
    refused_.erase(end, refused_.end());
    const QModelIndex cell = index(row - 1, column - 1);
    emit dataChanged(cell, cell, {Qt::BackgroundRole, Qt::ToolTipRole});
}

// A refused entry leaves the cell's value, marks the cell and says why:
// never a silent 0 or a silent revert.
bool NumericTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Cleared before any return, so that each path that stores nothing reads as not accepted when
    // closeEditor asks.
    lastEntryAccepted_ = false;
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Where lost plots are not allowed an empty text falls through to ParseNumber, which refuses
    // it.
    if (lostPlotsAllowed_ && value.toString().trimmed().isEmpty()) {
        lastEntryAccepted_ = true;
        SetValue(index.column() + 1, index.row() + 1, std::nan(""));
        return true;
    }
    const std::optional<double> number = ParseNumber(value.toString());
    if (!number) {
        SetRefused(index.column() + 1, index.row() + 1, value.toString());
        return false;
    }
    lastEntryAccepted_ = true;
    SetValue(index.column() + 1, index.row() + 1, *number);
    return true;
}

QVariant NumericTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const std::string name =
        orientation == Qt::Horizontal ? table_.ColumnName(section + 1) : table_.RowName(section + 1);
    return QString::fromStdString(name);
}

Qt::ItemFlags NumericTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (editable_)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void NumericTableModel::Resize(int columns, int rows)
{
    // The same size is no change at all: no reset, no Changed, and the refused entries stay.
    if (columns == table_.NrOfColumns() && rows == table_.NrOfRows())
        return;
    beginResetModel();
    refused_.clear();
    table_.Resize(columns, rows);
    // Columns that remain keep their decimals and new ones get 3: {2, 3, 1} resized to 5 columns
    // becomes {2, 3, 1, 3, 3}. One entry is kept even without columns.
    decimals_.resize(static_cast<std::size_t>(std::max(columns, 1)), 3);
    endResetModel();
    emit Changed();
}

void NumericTableModel::SetColumnName(int column, const QString& name)
{
    if (column < 1 || column > table_.NrOfColumns())
        return;
    // The name held before is compared with the one held afterwards, not with the argument, so the
    // signals follow what the table really stored.
    const std::string before = table_.ColumnName(column);
    table_.SetColumnName(column, name.toStdString());
    if (table_.ColumnName(column) == before)
        return;
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    emit Changed();
}

void NumericTableModel::SetRowName(int row, const QString& name)
{
    if (row < 1 || row > table_.NrOfRows())
        return;
    const std::string before = table_.RowName(row);
    table_.SetRowName(row, name.toStdString());
    if (table_.RowName(row) == before)
        return;
    emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    emit Changed();
}

void NumericTableModel::SetValue(int column, int row, double value)
{
    if (column < 1 || column > table_.NrOfColumns() || row < 1 || row > table_.NrOfRows())
        return;
    // A value set by any caller settles the cell, so an earlier refusal and its mark go away.
    // Changed follows even when the new value equals the old one.
    ClearRefused(column, row);
    table_.SetValue(column, row, value);
    const QModelIndex cell = index(row - 1, column - 1);
    emit dataChanged(cell, cell);
    emit Changed();
}

void NumericTableModel::SetDecimals(int column, int decimals)
{
    // Decimals affect the display and not the data, so the views are told but Changed is not
    // emitted.
    if (column < 1 || column > static_cast<int>(decimals_.size()) || decimals_[column - 1] == decimals)
        return;
    decimals_[column - 1] = decimals;
    emit dataChanged(index(0, column - 1), index(rowCount() - 1, column - 1));
}

void NumericTableModel::Replace(const NumericTable& table)
{
    beginResetModel();
    refused_.clear();
    table_ = table;
    // A replaced table starts again with 3 decimals in every column; a caller that wants others
    // must call SetDecimals afterwards.
    decimals_.assign(static_cast<std::size_t>(std::max(table_.NrOfColumns(), 1)), 3);
    endResetModel();
    emit Changed();
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new NumericTableModel(this))
{
    setModel(model_);
    // Sized before the connections below, so this first Changed does not leave the grid.
    model_->Resize(3, 3);
    connect(model_, &NumericTableModel::Changed, this, &DataGrid::Changed);
    connect(model_, &NumericTableModel::EntryRefused, this, &DataGrid::EntryRefused);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid, so every control stays reachable from the keyboard.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SetColumnWidths(80, 64);
}

void DataGrid::SetSize(int columns, int rows)
{
    model_->Resize(columns, rows);
}

void DataGrid::BeginUpdate()
{
    // A plain switch, not a counter: after two calls of BeginUpdate a single EndUpdate turns the
    // painting on again.
    setUpdatesEnabled(false);
}

void DataGrid::EndUpdate()
{
    setUpdatesEnabled(true);
}

void DataGrid::SetEditable(bool editable)
{
    // The model's flag and the view's triggers must change together. The keyboard code below reads
    // the triggers to tell whether pasting and emptying are allowed.
    model_->SetEditable(editable);
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void DataGrid::SetColumnWidths(int rowNameWidth, int valueWidth)
{
    // Both widths are remembered as lower limits for FitHeadings and FitRowNames, which widen from
    // them when a name needs more room.
    rowNameWidth_ = rowNameWidth;
    valueWidth_ = valueWidth;
    verticalHeader()->setFixedWidth(rowNameWidth);
    horizontalHeader()->setDefaultSectionSize(valueWidth);
    horizontalHeader()->setMinimumSectionSize(std::min(valueWidth, 24));
}

void DataGrid::SetRowHeight(int height)
{
    verticalHeader()->setMinimumSectionSize(std::min(height, 16));
    verticalHeader()->setDefaultSectionSize(height);
}

TableHeader DataGrid::ReadHeader(const QString& path)
{
    return ReadTableHeader(LocalPath(path));
}

LoadResult DataGrid::Load(const QString& path)
{
    // Loading works on a copy, so a file that fails before its body is read leaves the grid as it
    // was. A bad row attribute or a bad value still shows the table; the caller learns of it from
    // the result.
    NumericTable table = Table();
    const LoadResult result = LoadTable(table, LocalPath(path));
    const bool bodyRead = result.code == kTableOk || result.partial || result.code == kBadRowAttribute ||
                          result.code == kBadValue;
    if (bodyRead) {
        // What the body never reached holds no observation: lost plots.
        if (result.partial)
            MarkUnreadAsLost(table, result.stop);
        model_->Replace(table);
        FitRowNames();
    }
    return result;
}

void DataGrid::Save(const QString& path)
{
    model_->Modify([&](NumericTable& table) { SaveTable(table, LocalPath(path)); });
}

void DataGrid::FitToHeadings()
{
    // A second call must not connect again, or each change of a heading would fit all the columns
    // twice.
    if (fitColumns_)
        return;
    fitColumns_ = true;
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &DataGrid::FitHeadings);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::FitHeadings);
    FitHeadings();
}

void DataGrid::FitHeadings()
{
    const QFontMetrics metrics(horizontalHeader()->font());
    // Room for the heading's text and the header's own margins.
    const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 4;
    for (int column = 1; column <= NrOfColumns(); ++column) {
        const QString name = QString::fromStdString(Table().ColumnName(column));
        // With valueWidth_ 64, a header margin of 4 and a name 90 pixels wide, the padding is 12
        // and the column gets 102. A short name gets 64, so a column also narrows when its name is
        // shortened.
        horizontalHeader()->resizeSection(column - 1, std::max(valueWidth_, metrics.horizontalAdvance(name) + padding));
    }
    FitRowNames();
}

void DataGrid::FitRowNames()
{
    const QFontMetrics metrics(verticalHeader()->font());
    int widest = 0;
    for (int row = 1; row <= NrOfRows(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(Table().RowName(row))));
    // With the width of 80 from the constructor, a widest name of 60 pixels leaves 80 and one of
    // 75 gives 87.
    verticalHeader()->setFixedWidth(std::max(rowNameWidth_, widest + 12));
}

// The grid's own select-all and copy win over the program's shortcuts on
// the same keys (Ctrl+A opens a file elsewhere) while the grid has the focus.
bool DataGrid::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the same key as an ordinary key press, which then
    // reaches keyPressEvent. Keys not listed here stay available as shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Paste) || IsEmptyingKey(key)) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

// Delete and BackSpace on selected cells of a grid whose emptied cells are
// lost plots; elsewhere they keep what the view does with them.
bool DataGrid::IsEmptyingKey(const QKeyEvent* key) const
{
    // Both event and keyPressEvent ask here, so the keys claimed are those acted on. While a cell
    // is being edited they belong to the editor, where they delete characters.
    return (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) &&
           key->modifiers() == Qt::NoModifier && model_->LostPlotsAllowed() &&
           editTriggers() != QAbstractItemView::NoEditTriggers && state() != QAbstractItemView::EditingState;
}

void DataGrid::EmptySelectedCells()
{
    // Without a selection the current cell is emptied; without either, nothing changes and no text
    // is sent.
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    if (cells.isEmpty())
        return;
    // One change for the whole selection, so that one undo brings it back.
    model_->Modify([&](NumericTable& table) {
        for (const QModelIndex& cell : cells)
            table.SetValue(cell.column() + 1, cell.row() + 1, std::nan(""));
    });
    emit StatusText(cells.size() == 1 ? tr("Se vació 1 celda: es una parcela perdida.")
                                      : tr("Se vaciaron %1 celdas: son parcelas perdidas.")
                                            .arg(cells.size()));
}

QString DataGrid::PasteBlock(const QString& text)
{
    const PastedBlock block = ReadPastedBlock(text);
    if (!block.refusal.isEmpty()) {
        const QString reason = tr("No se pegó nada: ") + block.refusal;
        emit EntryRefused(reason);
        return reason;
    }
    // The block's top left value goes to the current cell, or to the first cell when there is
    // none.
    const QModelIndex start = currentIndex().isValid() ? currentIndex() : model_->index(0, 0);
    // Copied before the change and sent along with BlockPasted, so a receiver has the table as it
    // stood before the paste.
    const NumericTable before = Table();
    int pasted = 0;
    int outside = 0;
    model_->Modify([&](NumericTable& table) {
        for (std::size_t i = 0; i < block.rows.size(); ++i) {
            for (std::size_t j = 0; j < block.rows[i].size(); ++j) {
                const double value = block.rows[i][j];
                if (std::isnan(value))
                    continue;
                // In a 3 by 3 grid with the current cell at column 2, row 3, a full 2 by 2 block
                // puts its first row in columns 2 and 3; its second row would be row 4, so 2
                // values are pasted and 2 counted as outside. The grid does not grow.
                const int column = start.column() + 1 + static_cast<int>(j);
                const int row = start.row() + 1 + static_cast<int>(i);
                if (column > table.NrOfColumns() || row > table.NrOfRows()) {
                    ++outside;
                    continue;
                }
                table.SetValue(column, row, value);
                ++pasted;
            }
        }
    });
    QString message = tr("Se pegaron %1 valores.").arg(pasted);
    if (outside > 0)
        message = tr("Se pegaron %1 valores; %2 quedaban fuera del cuadrado y no se pegaron.")
                      .arg(pasted)
                      .arg(outside);
    emit BlockPasted(before, message);
    return message;
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // In a grid that is not editable the paste key goes on to the view's own handling.
    if (event->matches(QKeySequence::Paste) && editTriggers() != QAbstractItemView::NoEditTriggers) {
        PasteBlock(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    if (IsEmptyingKey(event) && state() != QAbstractItemView::EditingState) {
        EmptySelectedCells();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegate commits the text before it closes the editor, so LastEntryAccepted speaks of
    // this entry. After a refused one the current cell stays where it is, ready to be corrected.
    const bool moveOn = moveOnEntry_ && hint == QAbstractItemDelegate::SubmitModelCache && model_->LastEntryAccepted();
    QTableView::closeEditor(editor, moveOn ? QAbstractItemDelegate::NoHint : hint);
    if (!moveOn)
        return;
    // Moves to the right, then to the first column of the row below: with 3 columns, column 2 of
    // row 0 leads to column 0 of row 1, counted from 0. After the last cell neither index is valid
    // and the current cell stays.
    QModelIndex next = currentIndex().siblingAtColumn(currentIndex().column() + 1);
    if (!next.isValid())
        next = model_->index(currentIndex().row() + 1, 0);
    if (next.isValid())
        setCurrentIndex(next);
}

} // namespace ls::app
