/*
 * Turns the rows of a power study, or the lines of a plan, into a chart that the separately loaded
 * module draws. For a study, the sink from RowSink fills rows_ while the study runs, and Write
 * reads them afterwards, so it has to come last. Write and WritePlanChart then take the same path:
 * find the module's entry, set its language, copy the data into plain C structs, collect the
 * encoded bytes in a string and pass that to KeepFile.
 */
#include "cli/power_chart_option.h"

#include "cli/chart_module_loader.h"
#include "cli/power_chart_module.h"

#include <string>
#include <vector>

namespace ls::cli {

namespace {

// Copies the bytes, because the module's own array is gone once its entry returns. Each call
// replaces the string, so the picture must arrive whole in one call.
void Keep(const char* bytes, size_t size, void* context) { static_cast<std::string*>(context)->assign(bytes, size); }

[[noreturn]] void ThrowChartFailure(LsPowerChartFailure& failure, const char* what)
{
    failure.message[sizeof failure.message - 1] = '\0';
    throw ProgramError(std::string("cannot draw the ") + what + ": " + failure.message);
}

} // namespace

PowerChartOption::PowerChartOption(const Arguments& args) : path_(args.Option("chart"))
{
    if (path_)
        format_ = ChartFormat(*path_, "--chart");
}

PowerRowSink PowerChartOption::RowSink(PowerRowSink next)
{
    if (!Wanted())
        return next;
    // The sink holds a pointer to this object, which must therefore stay alive and in place until
    // the study ends.
    return [this, next = std::move(next)](const PowerRow& row) {
        rows_.push_back(row);
        if (next)
            next(row);
    };
}

void WritePlanChart(const Context& context, const std::string& path, const char* format,
                    const std::vector<PlanLine>& lines, double targetPower)
{
    const auto encode = reinterpret_cast<LsEncodePlanChart>(ChartModuleEntry(LS_ENCODE_PLAN_CHART_ENTRY));
    SpeakInCharts(context.language);
    std::vector<LsPlanChartPoint> points;
    for (const PlanLine& line : lines)
        points.push_back({line.squares, line.power});
    std::string bytes;
    LsPowerChartFailure failure{};
    if (encode(points.data(), points.size(), targetPower, format, Keep, &bytes, &failure) != 0)
        ThrowChartFailure(failure, "plan chart");
    KeepFile(context, path, std::move(bytes));
}

void PowerChartOption::Write(const Context& context, bool classicalF) const
{
    if (!Wanted())
        return;
    const auto encode = reinterpret_cast<LsEncodePowerChart>(ChartModuleEntry(LS_ENCODE_POWER_CHART_ENTRY));
    // Comes before the encoding because the module keeps the language as its own state and applies
    // it when it draws.
    SpeakInCharts(context.language);
    std::vector<LsPowerChartRow> rows;
    rows.reserve(rows_.size());
    for (const PowerRow& row : rows_)
        rows.push_back({row.dif, row.pC, row.pM, row.pB, row.pZ, row.pF});
    std::string bytes;
    LsPowerChartFailure failure{};
    if (encode(rows.data(), rows.size(), classicalF ? 1 : 0, format_, Keep, &bytes, &failure) != 0)
        ThrowChartFailure(failure, "power chart");
    KeepFile(context, *path_, std::move(bytes));
}

} // namespace ls::cli
