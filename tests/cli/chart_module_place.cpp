#include "cli/chart_module_loader.h"

// The tests run the commands in-process, from a program that does not lie
// beside the chart module the build made.
namespace {
const bool kChartModulePlaceAdded = [] {
    ls::cli::AddChartModulePlace(LATINSQUARE_POWER_CHART_MODULE);
    return true;
}();
} // namespace
