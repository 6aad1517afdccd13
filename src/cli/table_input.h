#pragma once

#include "cli/cli.h"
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

} // namespace ls::cli
