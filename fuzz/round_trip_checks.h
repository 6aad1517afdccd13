#pragma once

// The properties the fuzz targets check on every input, shared with the
// regression test that replays what the fuzzers once found. Each returns an
// empty text when the property holds, otherwise what broke.

#include "core/text/codepage.h"
#include "core/files/csv.h"
#include "core/exact/exact_cache.h"
#include "core/files/long_csv.h"
#include "core/files/table.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace ls::fuzz {

// A name as a table file holds it: in Windows-1252 and at most 50 characters.
inline std::string FileFormOfName(const std::string& name)
{
    return Cp1252ToUtf8(Utf8ToCp1252(name).substr(0, NumericTable::kMaxNameLength));
}

// Every name a save left in the table reads back exactly.
inline std::string NameChange(const NumericTable& saved, const NumericTable& reloaded)
{
    for (int j = 1; j <= saved.NrOfColumns(); ++j)
        if (reloaded.ColumnName(j) != FileFormOfName(saved.ColumnName(j)))
            return "a column name did not read back as saved";
    for (int i = 1; i <= saved.NrOfRows(); ++i)
        if (reloaded.RowName(i) != FileFormOfName(saved.RowName(i)))
            return "a row name did not read back as saved";
    return {};
}

// The table reader on arbitrary bytes: consistent codes, a refused header
// changes nothing, and whatever was read survives a save and a reload.
inline std::string TableFileFailure(std::string_view bytes)
{
    const TableHeader header = ReadTableHeaderFromBytes(bytes);
    if (header.code < kBadFirstLine || header.code > kTableOk)
        return "header code out of range";

    NumericTable table(2, 2);
    const NumericTable before = table;
    const LoadResult result = LoadTableFromBytes(table, bytes);
    if (header.code != kTableOk) {
        if (result.code != header.code || result.partial || !(table == before))
            return "a refused header still changed something";
        return {};
    }
    if (result.partial != (result.code != kTableOk))
        return "partial does not match the code";
    if (table.NrOfColumns() != header.columns || table.NrOfRows() != header.rows)
        return "the table does not have the header's size";
    if (table.Comment != header.comment)
        return "the comment differs from the header's";

    // Large tables take long to write and show nothing small ones do not.
    if (header.columns * header.rows > 4096)
        return {};

    NumericTable saved = table;
    const std::string text = TableFileText(saved, "fuzz.asc");
    NumericTable reloaded;
    const LoadResult again = LoadTableFromBytes(reloaded, text);
    if (again.code != kTableOk || again.partial)
        return "a saved table does not load whole";
    if (reloaded.NrOfColumns() != table.NrOfColumns() || reloaded.NrOfRows() != table.NrOfRows())
        return "a saved table changed size";
    for (int i = 1; i <= table.NrOfRows(); ++i) {
        if (reloaded.RowAttribute(i) != table.RowAttribute(i))
            return "a row attribute changed";
        for (int j = 1; j <= table.NrOfColumns(); ++j)
            if (TableNumberText(reloaded.Value(j, i)) != TableNumberText(table.Value(j, i)))
                return "a value changed beyond its 8 digits";
    }
    if (!table.Comment.empty() && reloaded.Comment != table.Comment)
        return "the comment changed";
    if (auto change = NameChange(saved, reloaded); !change.empty())
        return change;

    // A second trip changes nothing at all.
    const std::string text2 = TableFileText(reloaded, "fuzz.asc");
    NumericTable third;
    if (LoadTableFromBytes(third, text2).code != kTableOk || !(third == reloaded))
        return "a second save and load changed the table";
    if (TableFileText(third, "fuzz.asc") != text2)
        return "a second save wrote other bytes";
    return {};
}

// The CSV reader on arbitrary bytes: a refusal changes nothing; an accepted
// table comes back unchanged through the CSV writer and saves as a table
// file that loads whole.
inline std::string CsvFailure(std::string_view bytes)
{
    NumericTable table(2, 2);
    const NumericTable before = table;
    if (const auto error = ReadCsvTable(bytes, table)) {
        if (!(table == before) || error->line < 1)
            return "a refused CSV changed the table or named no line";
        return {};
    }
    if (table.NrOfColumns() < 1 || table.NrOfColumns() > kMaxTableCount || table.NrOfRows() < 1 ||
        table.NrOfRows() > kMaxTableCount)
        return "a CSV table outside the size limits";

    NumericTable back;
    if (ReadCsvTable(TableCsvText(table), back) || !(back == table))
        return "the CSV writer and reader disagree";

    if (table.NrOfColumns() * table.NrOfRows() > 4096)
        return {};
    NumericTable asc;
    const LoadResult result = LoadTableFromBytes(asc, TableFileText(table, "fuzz.asc"));
    if (result.code != kTableOk || result.partial)
        return "a table read from CSV does not save as a readable table file";
    if (asc.NrOfColumns() != table.NrOfColumns() || asc.NrOfRows() != table.NrOfRows())
        return "a table read from CSV changed size in its table file";
    return NameChange(table, asc);
}

// The long CSV reader on arbitrary bytes, with and without responses: a
// refusal changes nothing and names a line; an accepted table is consistent
// (squares of one size, lost plots only where responses were read, at least
// one plot of every treatment observed), and the writer's text reads back
// with every plot keeping its square, its treatment label, its response or
// its loss, the rows and columns their names, and is then written again
// byte for byte.
inline std::string LongCsvTableFailure(const LongTable& table, LongCsvContent content)
{
    const int n = table.layout.Size();
    const std::vector<FieldSquare> squares = AllSquares(table);
    if (n < 1 || n > kLargestLongSquare || static_cast<int>(table.labels.size()) != n ||
        (!table.squareNames.empty() && table.squareNames.size() != squares.size()) ||
        !(table.names.rows.empty() || table.names.rows.size() == static_cast<std::size_t>(n)) ||
        !(table.names.columns.empty() || table.names.columns.size() == static_cast<std::size_t>(n)))
        return "an accepted long CSV is inconsistent";
    std::vector<int> observed(static_cast<std::size_t>(n) + 1, 0);
    for (const FieldSquare& square : squares) {
        if (square.Size() != n || square.sample.n != n ||
            !(square.lost.empty() || square.lost.size() == static_cast<std::size_t>(n) * n))
            return "an accepted square is inconsistent";
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                if (square.Lost(i, j) && square.sample.y(i, j) != 0.0)
                    return "a lost plot holds a value";
                observed[square.layout.At(i, j)] += square.Lost(i, j) ? 0 : 1;
            }
    }
    const bool data = content != LongCsvContent::LayoutOnly;
    if (!data && LostCount(squares) != 0)
        return "a layout read without responses has lost plots";
    // A plan (no response at all), as the editor opens it, has every plot lost.
    const bool plan = content == LongCsvContent::DataOrPlan &&
                      LostCount(squares) == static_cast<int>(squares.size()) * n * n;
    if (!plan && LostCount(squares) != 0 && std::find(observed.begin() + 1, observed.end(), 0) != observed.end())
        return "a treatment has no observed plot";
    const std::string text = LongCsvText(squares, table.squareNames, table.labels, data, table.names);
    LongTable back;
    if (ReadLongCsv(text, content, back))
        return "the long CSV writer wrote what its reader refuses";
    const std::vector<FieldSquare> again = AllSquares(back);
    if (back.layout.Size() != n || again.size() != squares.size() || back.squareNames != table.squareNames)
        return "a long CSV changed its squares through a write";
    if (back.names != table.names)
        return "a row or column name changed through a write";
    for (std::size_t s = 0; s < squares.size(); ++s)
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                if (back.labels[again[s].layout.At(i, j) - 1] != table.labels[squares[s].layout.At(i, j) - 1])
                    return "a plot changed its treatment through a write";
                if (data && !(again[s].sample.y(i, j) == squares[s].sample.y(i, j)))
                    return "a response changed through a write";
                if (again[s].Lost(i, j) != squares[s].Lost(i, j))
                    return "a lost plot changed through a write";
            }
    if (LongCsvText(again, back.squareNames, back.labels, data, back.names) != text)
        return "a second write of a long CSV wrote other bytes";
    return {};
}

inline std::string LongCsvFailure(std::string_view bytes)
{
    for (const LongCsvContent content :
         {LongCsvContent::DataAndLayout, LongCsvContent::LayoutOnly, LongCsvContent::DataOrPlan}) {
        LongTable table;
        table.labels = {"untouched"};
        // The language changes what a refusal says, never whether or where.
        LongTable english;
        const auto englishError = ReadLongCsv(bytes, content, english, Language::English);
        if (const auto error = ReadLongCsv(bytes, content, table)) {
            if (error->line < 1 || table.labels != std::vector<std::string>{"untouched"})
                return "a refused long CSV changed the table or named no line";
            if (!englishError || englishError->line != error->line || englishError->message.empty())
                return "the English reader refused otherwise than the Spanish one";
            continue;
        }
        if (englishError || english.labels != table.labels || english.layout.Rows() != table.layout.Rows())
            return "the English reader read otherwise than the Spanish one";
        if (std::string failure = LongCsvTableFailure(table, content); !failure.empty())
            return failure;
    }
    return {};
}

// The exact-table cache reader on arbitrary bytes: what it accepts is a
// whole distribution and is written back byte for byte.
inline std::string ExactCacheFailure(std::string_view bytes)
{
    const auto tables = ParseExactCache(bytes);
    if (!tables)
        return {};
    for (const ExactCounts* counts : {&tables->c, &tables->m}) {
        std::uint64_t sum = 0;
        for (const std::uint64_t count : counts->count)
            sum += count;
        if (sum != kSequencesFour || counts->value.size() != counts->count.size())
            return "an accepted cache does not count every sequence";
    }
    if (ExactCacheBytes(*tables) != bytes)
        return "an accepted cache is not written back as it was read";
    return {};
}

} // namespace ls::fuzz
