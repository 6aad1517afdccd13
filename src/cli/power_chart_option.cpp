#include "cli/power_chart_option.h"

#include "cli/chart_module_loader.h"
#include "cli/power_chart_module.h"
#include "core/files/io_error.h"

#include <string>
#include <vector>

namespace ls::cli {

namespace {

// The module reports an ls::IoError's operation by its number.
IoError::Operation FailedOperation(int operation)
{
    if (operation < static_cast<int>(IoError::Operation::Open) ||
        operation > static_cast<int>(IoError::Operation::Rename))
        return IoError::Operation::Write;
    return static_cast<IoError::Operation>(operation);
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
    return [this, next = std::move(next)](const PowerRow& row) {
        rows_.push_back(row);
        if (next)
            next(row);
    };
}

namespace {

[[noreturn]] void ThrowChartFailure(LsPowerChartFailure& failure, const std::string& path)
{
    failure.message[sizeof failure.message - 1] = '\0';
    if (failure.error != 0)
        throw IoError(FailedOperation(failure.operation), path, failure.error);
    throw ProgramError(std::string("cannot load the chart module: ") + failure.message);
}

} // namespace

void WritePlanChart(const std::string& path, const char* format, const std::vector<PlanLine>& lines,
                    double targetPower)
{
    const auto render = reinterpret_cast<LsRenderPlanChart>(ChartModuleEntry(LS_PLAN_CHART_ENTRY));
    std::vector<LsPlanChartPoint> points;
    for (const PlanLine& line : lines)
        points.push_back({line.squares, line.power});
    LsPowerChartFailure failure{};
    if (render(points.data(), points.size(), targetPower, path.c_str(), format, &failure) != 0)
        ThrowChartFailure(failure, path);
}

void PowerChartOption::Write() const
{
    if (!Wanted())
        return;
    const auto render = reinterpret_cast<LsRenderPowerChart>(ChartModuleEntry(LS_POWER_CHART_ENTRY));
    std::vector<LsPowerChartRow> rows;
    rows.reserve(rows_.size());
    for (const PowerRow& row : rows_)
        rows.push_back({row.dif, row.pC, row.pM, row.pB, row.pZ});
    LsPowerChartFailure failure{};
    if (render(rows.data(), rows.size(), path_->c_str(), format_, &failure) != 0)
        ThrowChartFailure(failure, *path_);
}

} // namespace ls::cli
