#pragma once

#include <string>
#include <vector>

namespace ls {

// Lines of a report, UTF-8 text without line breaks. Converted to the
// single-byte file encoding only when written to a file.
using ReportLines = std::vector<std::string>;

} // namespace ls
