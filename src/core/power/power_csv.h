#pragma once

#include "core/power/power.h"

#include <string>
#include <vector>

#include "core/text/language.h"

namespace ls {

// A power study as a table for spreadsheets: the header
// "diferencia,zimmerman,bennett,c,m", then one line per difference with the
// four estimated powers, numbers as the log shows them but always with a
// full stop.
// `classicalF` adds the column "f" of the classical F test at the end. In
// English the first column is "difference"; the tests keep their names.
std::vector<std::string> PowerCsvLines(const std::vector<PowerRow>& rows, bool classicalF = false,
                                       Language language = Language::Spanish);

} // namespace ls
