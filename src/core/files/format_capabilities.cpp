/*
 * Reduces the data about to be written to a few facts and compares them with what each format
 * holds. The ContentOf overloads build that TableContent from squares, a long table or a plain
 * table of numbers, and WhatFormatLoses takes it with a format. A fact an overload leaves alone
 * keeps its default, which counts as nothing to lose.
 */
#include "core/files/format_capabilities.h"

#include "core/square/grid.h"

#include <algorithm>

namespace ls {

TableContent ContentOf(const std::vector<FieldSquare>& squares, const std::vector<std::string>& labels)
{
    TableContent content;
    content.squares = static_cast<int>(squares.size());
    if (squares.empty())
        return content;
    const int n = squares.front().Size();
    content.rows = n;
    content.columns = n;
    for (const FieldSquare& square : squares) {
        content.lostPlots = content.lostPlots || square.LostCount() > 0;
        content.cyclicLayout = content.cyclicLayout && square.layout.IsCyclic();
    }
    // No labels at all count as numbered, since the writers then fall back to the numbers.
    content.numberedTreatments = labels.empty() || labels == NumberLabels(n);
    return content;
}

TableContent ContentOf(const LongTable& table) { return ContentOf(AllSquares(table), table.labels); }

TableContent ContentOf(const NumericTable& table)
{
    TableContent content;
    content.rows = table.NrOfRows();
    content.columns = table.NrOfColumns();
    content.lostPlots = HasLostPlots(table);
    return content;
}

// The order of the tests decides the answer: two squares with named treatments give FieldData for
// Asc, not TreatmentNames.
std::optional<FormatLoss> WhatFormatLoses(TableFormat format, const TableContent& content)
{
    switch (format) {
    case TableFormat::Asc:
        if (content.squares > 1 || content.lostPlots)
            return FormatLoss::FieldData;
        if (!content.cyclicLayout)
            return FormatLoss::Layout;
        if (!content.numberedTreatments)
            return FormatLoss::TreatmentNames;
        return std::nullopt;
    case TableFormat::TableCsv:
        if (content.squares > 1 || content.lostPlots)
            return FormatLoss::FieldData;
        return std::nullopt;
    case TableFormat::LongCsv:
        if (content.rows != content.columns)
            return FormatLoss::NotSquare;
        if (std::max(content.rows, content.columns) > kLargestLongSquare)
            return FormatLoss::TooLarge;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ls
