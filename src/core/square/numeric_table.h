#pragma once

#include "core/square/matrix.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ls {

// The content of a table grid and of a table file (.asc): a comment, column
// and row names, one attribute byte per row and a table of values addressed
// (column, row) from 1. Text is UTF-8 in memory; files are Windows-1252.
class NumericTable {
public:
    static constexpr int kMaxNameLength = 50;

    // Sizes below 1 are taken as 1.
    NumericTable(int columns = 1, int rows = 1);

    std::string Comment;

    int NrOfColumns() const { return values_.Columns(); }
    int NrOfRows() const { return values_.Rows(); }
    // Keeps what remains; new columns are named "C-k", new rows "R-k".
    void Resize(int columns, int rows);

    // Names are cut to kMaxNameLength characters when stored. Reads outside
    // the table give an empty name, attribute 0 and value 0.
    std::string ColumnName(int column) const;
    void SetColumnName(int column, std::string name);
    std::string RowName(int row) const;
    void SetRowName(int row, std::string name);
    std::uint8_t RowAttribute(int row) const;
    void SetRowAttribute(int row, std::uint8_t attribute);

    double Value(int column, int row) const { return values_.At(column, row); }
    void SetValue(int column, int row, double value) { values_.Set(column, row, value); }
    const Matrix& Values() const { return values_; }

    friend bool operator==(const NumericTable&, const NumericTable&) = default;

private:
    Matrix values_;
    std::vector<std::string> columnNames_;
    std::vector<std::string> rowNames_;
    std::vector<std::uint8_t> rowAttributes_;
};

} // namespace ls
