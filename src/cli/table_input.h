#pragma once

#include "cli/cli.h"
#include "core/files/csv.h"
#include "core/files/long_csv.h"
#include "core/files/table.h"

#include <string>
#include <string_view>

namespace ls::cli {

// What the user is told about a table read only in part, e.g.
// "row 2, column 3 (line 7): not a number".
std::string DescribeLoadStop(const LoadResult& result);

// Loads a table file as the windows do: the header check first (a refused
// header prints the file-error message), then the whole table, warning on
// standard error when the body was read only in part. Returns kExitOk,
// kExitRefused or kExitIo; on anything but kExitOk the table is unchanged.
// The cells the body did not reach are lost plots (not a number, by the
// core's MarkUnreadAsLost), never 0s, and the warning counts them.
int LoadTableForCli(const std::string& path, const Context& context, NumericTable& table);

// The bytes of a CSV file: a regular file of at most kMaxCsvBytes. Returns
// kExitOk, or kExitRefused after saying why; throws IoError.
int ReadCsvFileForCli(const std::string& path, const Context& context, std::string& bytes);

// Says "PATH: line N: reason" on standard error and returns kExitRefused.
int RefuseCsv(const std::string& path, const CsvError& error, const Context& context);

// Parses the bytes of the long CSV at `path`, refusing a bad one with
// "PATH: line N: reason". Returns kExitOk or kExitRefused; on kExitRefused
// the table is unchanged.
int ParseLongCsvForCli(const std::string& path, std::string_view bytes, LongCsvContent content,
                       const Context& context, LongTable& table);

// Reads a long CSV, refusing a bad one with "PATH: line N: reason". Returns
// kExitOk or kExitRefused; on kExitRefused the table is unchanged. Throws
// IoError.
int ReadLongCsvForCli(const std::string& path, LongCsvContent content, const Context& context, LongTable& table);

} // namespace ls::cli
