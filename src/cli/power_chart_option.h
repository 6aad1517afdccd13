#pragma once

#include "cli/cli.h"
#include "core/planning/planning.h"
#include "core/power/power.h"

#include <optional>
#include <string>
#include <vector>

namespace ls::cli {

// `power --chart FILE`: the chart the power window would draw for the
// study with its legend, written as SVG, PDF, PNG or BMP by the file's
// extension.
class PowerChartOption {
public:
    // Throws UsageError for a file whose name ends in none of .svg, .pdf,
    // .png and .bmp, before any work is done.
    explicit PowerChartOption(const Arguments& args);

    bool Wanted() const { return path_.has_value(); }
    // A row sink for the study that keeps the rows for the chart and then
    // hands each to `next` (which may be empty).
    PowerRowSink RowSink(PowerRowSink next = nullptr);
    // Draws the rows kept and keeps the file for the end of the run
    // (KeepFile), if a chart was asked for. The chart module and Qt's
    // widgets load only here, always offscreen. Throws ProgramError when the
    // module cannot be loaded or cannot draw.
    // `classicalF`: the study's rows hold the F column, drawn as its own series.
    void Write(const Context& context, bool classicalF) const;

private:
    std::optional<std::string> path_;
    const char* format_ = "PNG";
    std::vector<PowerRow> rows_;
};

// `plan --chart FILE`: the plan window's chart of power against the number
// of squares, drawn through the chart module as `format` (ChartFormat) and
// kept for the end of the run (KeepFile). Throws as PowerChartOption::Write.
void WritePlanChart(const Context& context, const std::string& path, const char* format,
                    const std::vector<PlanLine>& lines, double targetPower);

} // namespace ls::cli
