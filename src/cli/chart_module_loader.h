#pragma once

#include "core/text/language.h"

#include <QtGlobal>

#include <string>

namespace ls::cli {

// The entry point `symbol` of the chart module, which brings Qt Widgets and
// Charts and so is loaded only when a chart is asked for. Throws
// ProgramError when the module or the entry cannot be found.
QFunctionPointer ChartModuleEntry(const char* symbol);

// Has the module's charts speak `language` from now on (titles, axes,
// legends). Throws as ChartModuleEntry.
void SpeakInCharts(Language language);

// One more place to look for the module, before any other: for a program
// other than the tool that draws charts in-process (the tests), which does
// not lie beside the module. The tool itself never calls it, so it holds no
// path of the machine it was built on.
void AddChartModulePlace(const std::string& path);

// "SVG", "PDF", "PNG" or "BMP" by the extension of a chart file named with
// `option`; throws UsageError for any other name.
const char* ChartFormat(const std::string& path, const char* option);

} // namespace ls::cli
