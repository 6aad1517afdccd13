#pragma once

#include <string_view>

namespace ls {

// Which form a file holds, by its name, as every reader and writer decides
// it: ".asc" is a table file, ".csv" a long CSV (or a table CSV, which its
// header tells apart), in any case.
bool IsTablePath(std::string_view path);
bool IsLongCsvPath(std::string_view path);

} // namespace ls
