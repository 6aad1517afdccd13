/*
 * Hands the residuals of an analysis to the chart module as plain C structs and returns the
 * encoded picture as a string, leaving it to the caller to store it. A failure reported by the
 * module becomes a ProgramError here, since no exception may cross the boundary.
 */
#include "cli/residual_chart_option.h"

#include "cli/chart_module_loader.h"
#include "cli/cli.h"
#include "cli/power_chart_module.h"

#include <vector>

namespace ls::cli {

namespace {

void Keep(const char* bytes, size_t size, void* context) { static_cast<std::string*>(context)->assign(bytes, size); }

} // namespace

std::string EncodeResidualChart(const Diagnostics& diagnostics, const char* format, Language language)
{
    const auto render = reinterpret_cast<LsRenderResidualChart>(ChartModuleEntry(LS_RESIDUAL_CHART_ENTRY));
    SpeakInCharts(language);
    std::vector<LsResidualPoint> points;
    for (const PlotResidual& p : diagnostics.plots)
        points.push_back({p.fitted, p.residual, p.standardized});
    std::string bytes;
    LsPowerChartFailure failure{};
    if (render(points.data(), points.size(), format, Keep, &bytes, &failure) == 0)
        return bytes;
    // The message is read as a C string below, so it is ended within its array whatever the module
    // left there.
    failure.message[sizeof failure.message - 1] = '\0';
    throw ProgramError(std::string("cannot draw the residual chart: ") + failure.message);
}

} // namespace ls::cli
