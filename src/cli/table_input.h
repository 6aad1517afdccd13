#pragma once

#include "cli/cli.h"
#include "core/long_csv.h"
#include "core/table.h"

#include <string>

namespace ls::cli {

// What the user is told about a table read only in part, e.g.
// "row 2, column 3 (line 7): not a number".
std::string DescribeLoadStop(const LoadResult& result);

// Loads a table file as the windows do: the header check first (a refused
// header prints the file-error message), then the whole table, warning on
// standard error when the body was read only in part. Returns kExitOk,
// kExitRefused or kExitIo; on anything but kExitOk the table is unchanged.
int LoadTableForCli(const std::string& path, const Context& context, NumericTable& table);

// The bytes of a CSV file: a regular file of at most kMaxCsvBytes. Returns
// kExitOk, or kExitRefused after saying why; throws IoError.
int ReadCsvFileForCli(const std::string& path, const Context& context, std::string& bytes);

// Reads a long CSV, refusing a bad one with "PATH: line N: reason". Returns
// kExitOk, kExitRefused or kExitIo; on anything but kExitOk the table is unchanged.
int ReadLongCsvForCli(const std::string& path, LongCsvContent content, const Context& context, LongTable& table);

} // namespace ls::cli
