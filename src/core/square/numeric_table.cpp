/*
 * Keeps a table's values, names and row attributes at matching sizes. Resize sets all four stores
 * from the same counts, and the accessors go through At and SetAt, which tolerate an index outside
 * the lists.
 */
#include "core/square/numeric_table.h"

#include "core/text/text.h"

#include <algorithm>

namespace ls {

namespace {

template <typename T>
T At(const std::vector<T>& list, int k)
{
    return k >= 1 && k <= static_cast<int>(list.size()) ? list[k - 1] : T{};
}

template <typename T>
void SetAt(std::vector<T>& list, int k, T value)
{
    if (k >= 1 && k <= static_cast<int>(list.size()))
        list[k - 1] = std::move(value);
}

void ResizeNames(std::vector<std::string>& names, int count, const char* prefix)
{
    // Only places past the old count get a default name: growing from 2 to 4 columns adds "C-3"
    // and "C-4" and keeps the first two. A name dropped by shrinking does not return when the
    // table grows again.
    const int old = static_cast<int>(names.size());
    names.resize(count);
    for (int k = old + 1; k <= count; ++k)
        names[k - 1] = prefix + std::to_string(k);
}

} // namespace

NumericTable::NumericTable(int columns, int rows) { Resize(columns, rows); }

void NumericTable::Resize(int columns, int rows)
{
    // Raised to 1 before any store is resized, so the lists agree with the matrix and no negative
    // count reaches a vector.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    values_.Resize(columns, rows);
    ResizeNames(columnNames_, columns, "C-");
    ResizeNames(rowNames_, rows, "R-");
    rowAttributes_.resize(rows, 0);
}

std::string NumericTable::ColumnName(int column) const { return At(columnNames_, column); }

void NumericTable::SetColumnName(int column, std::string name)
{
    SetAt(columnNames_, column, CutToCharacters(std::move(name), kMaxNameLength));
}

std::string NumericTable::RowName(int row) const { return At(rowNames_, row); }

void NumericTable::SetRowName(int row, std::string name)
{
    SetAt(rowNames_, row, CutToCharacters(std::move(name), kMaxNameLength));
}

std::uint8_t NumericTable::RowAttribute(int row) const { return At(rowAttributes_, row); }

void NumericTable::SetRowAttribute(int row, std::uint8_t attribute) { SetAt(rowAttributes_, row, attribute); }

} // namespace ls
