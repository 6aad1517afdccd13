#pragma once

// What each file format can hold, decided here once and asked by every
// writer, so that no front writes a file that silently drops what the user
// entered.
//
// An .asc table holds one table of numbers with its row and column names and
// nothing else: a reader always takes it for one complete square laid out as
// the cyclic square, its treatments numbered 1 to n. A long CSV holds
// squares of 1 to kLargestLongSquare rows and columns with their layouts,
// treatment labels, lost plots (NA) and plot names.

#include "core/files/long_csv.h"
#include "core/square/layout.h"
#include "core/square/numeric_table.h"

#include <optional>
#include <string>
#include <vector>

namespace ls {

// What the data to be written hold beyond one table of numbers.
struct TableContent {
    int rows = 0;
    int columns = 0;
    int squares = 1;
    bool lostPlots = false;
    bool cyclicLayout = true;       // every square laid out as the cyclic square
    bool numberedTreatments = true; // the treatments' labels are "1" .. "n"
};

// A square (or several) with its layout and the treatments' labels
// (labels[t - 1] names treatment t).
TableContent ContentOf(const std::vector<FieldSquare>& squares, const std::vector<std::string>& labels);
TableContent ContentOf(const LongTable& table);
// A table as read from a file: one square laid out as the cyclic square,
// numbered, whose cells without a number (those a reader could not read)
// are lost plots.
TableContent ContentOf(const NumericTable& table);

// The table CSV holds one table of numbers, every cell one.
enum class TableFormat { Asc, LongCsv, TableCsv };

// What a format cannot hold of the data, the first found.
enum class FormatLoss {
    FieldData,       // lost plots or several squares
    Layout,          // a layout other than the cyclic square
    TreatmentNames,  // treatments named other than 1 .. n
    NotSquare,       // as many rows as columns, a long CSV needs
    TooLarge,        // beyond kLargestLongSquare rows and columns
};

// None when `format` keeps everything the data hold.
std::optional<FormatLoss> WhatFormatLoses(TableFormat format, const TableContent& content);

} // namespace ls
