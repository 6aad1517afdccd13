#pragma once

#include "core/files/table.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QKeyEvent;

namespace ls::app {

// A number typed by the user, with a decimal comma or a decimal point
// whatever the locale: the cells use no grouping, so a single one of them
// can only be the decimal separator. Two separators, anything that is not
// a number and non-finite values are refused.
std::optional<double> ParseNumber(const QString& text);

// How a grid shows a lost plot: the plot has no observation, and no 0 stands
// in for it.
QString LostPlotText();

// Why `text` was not taken into a cell, for the status line.
QString RefusedEntryText(const QString& text);

// A block copied from a spreadsheet: one line per row, TAB between values.
// Empty values are cells left as they are (NaN here).
struct PastedBlock {
    std::vector<std::vector<double>> rows;
    QString refusal; // empty when every value read
};
PastedBlock ReadPastedBlock(const QString& text);

// The table file path as the core's file functions take it.
std::string LocalPath(const QString& path);

// A NumericTable seen as a Qt table: the values as cells, the column and
// row names as headers.
class NumericTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NumericTableModel(QObject* parent = nullptr);

    const NumericTable& Table() const { return table_; }
    // Changes through the model keep the views up to date; each one emits Changed.
    void Resize(int columns, int rows);
    void SetColumnName(int column, const QString& name);
    void SetRowName(int row, const QString& name);
    void SetValue(int column, int row, double value);
    void SetDecimals(int column, int decimals);
    int Decimals(int column) const;
    void SetEditable(bool editable) { editable_ = editable; }
    // Whether an emptied cell is a lost plot (a value that is not a number,
    // shown as LostPlotText()), as in a field's observations.
    void SetLostPlotsAllowed(bool allowed) { lostPlotsAllowed_ = allowed; }
    bool LostPlotsAllowed() const { return lostPlotsAllowed_; }
    // Cells shown marked, as (column, row) from 1; the others plain.
    void SetMarkedCells(const std::vector<std::pair<int, int>>& cells);
    bool IsMarked(int column, int row) const;
    // Whether the last text the user entered was taken as a number.
    bool LastEntryAccepted() const { return lastEntryAccepted_; }
    // Cells whose last entry was refused, marked until a value goes in.
    bool IsRefused(int column, int row) const;
    // Replaces the whole table (a load), or changes it in place (a save).
    void Replace(const NumericTable& table);
    template <class Change> void Modify(Change&& change)
    {
        const NumericTable before = table_;
        change(table_);
        if (!(before == table_)) {
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            emit Changed();
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void Changed();
    // The user's text for a cell was not a number: the cell keeps its value.
    void EntryRefused(const QString& reason);

private:
    void SetRefused(int column, int row, const QString& text);
    void ClearRefused(int column, int row);

    NumericTable table_;
    std::vector<int> decimals_;
    std::vector<std::pair<int, int>> marked_;
    std::vector<std::pair<std::pair<int, int>, QString>> refused_; // cell, text typed
    bool editable_ = true;
    bool lostPlotsAllowed_ = false;
    bool lastEntryAccepted_ = false;
};

// The numeric table grid of the editor and the analysis window.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    const NumericTable& Table() const { return model_->Table(); }
    int NrOfColumns() const { return Table().NrOfColumns(); }
    int NrOfRows() const { return Table().NrOfRows(); }
    void SetSize(int columns, int rows);
    void SetColumnName(int column, const QString& name) { model_->SetColumnName(column, name); }
    void SetRowName(int row, const QString& name) { model_->SetRowName(row, name); }
    void SetDecimals(int column, int decimals) { model_->SetDecimals(column, decimals); }
    double Value(int column, int row) const { return Table().Value(column, row); }
    void SetValue(int column, int row, double value) { model_->SetValue(column, row, value); }

    // Repainting held back around a batch of changes.
    void BeginUpdate();
    void EndUpdate();

    void SetEditable(bool editable);
    void SetMoveOnEntry(bool moveOn) { moveOnEntry_ = moveOn; }
    void SetColumnWidths(int rowNameWidth, int valueWidth);
    // Columns at least the value width and as wide as their headings, and
    // the row name column at least the row name width and as wide as the
    // row names, kept so as names change.
    void FitToHeadings();
    void SetRowHeight(int height);

    static TableHeader ReadHeader(const QString& path);
    // Loads the file; the grid shows 3 decimals in every column and a row
    // name column wide enough for the names read. Throws IoError.
    LoadResult Load(const QString& path);
    // Writes the table file; the table keeps the names as written. Throws IoError.
    void Save(const QString& path);

    NumericTableModel* Model() const { return model_; }

    // Puts a copied block into the grid from the current cell on, clipped
    // to the grid. A block with any value that is not a number changes
    // nothing. Returns the message for the status line.
    QString PasteBlock(const QString& text);
    // Empties the selected cells (or the current one): lost plots.
    void EmptySelectedCells();

signals:
    // Values, names or comment changed, by the user or by the program.
    void Changed();
    // An entry or a paste was refused; `reason` says why.
    void EntryRefused(const QString& reason);
    // A text for the status line about what the grid did.
    void StatusText(const QString& text);
    // A block was pasted over the values of `before`; `message` tells how much.
    void BlockPasted(const ls::NumericTable& before, const QString& message);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool IsEmptyingKey(const QKeyEvent* key) const;
    void FitRowNames();
    void FitHeadings();

    NumericTableModel* model_;
    bool moveOnEntry_ = false;
    int rowNameWidth_ = 80;
    int valueWidth_ = 64;
    bool fitColumns_ = false;
};

} // namespace ls::app
