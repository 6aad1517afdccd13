#include "cli/cli.h"
#include "cli/progress_line.h"
#include "cli/power_chart_option.h"

#include "core/exact/exact_cache.h"
#include "core/parallel/cores.h"
#include "core/random/fatal_error.h"
#include "core/power/power.h"
#include "core/power/power_csv.h"
#include "core/text/report_lines.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace ls::cli {

namespace {

const PowerDistribution& ChosenDistribution(const Arguments& args)
{
    const std::string name = args.Option("distribution").value_or("uniform");
    for (const auto& choice : kPowerDistributions)
        if (name == choice.name)
            return choice;
    throw UsageError("--distribution takes uniform, exponential, triangular or normal, not " + Quote(name));
}

// Each test decided as its report decides it, by default; the old study,
// each rank test with its approximation and no F, keeps its logs under
// --critical approximation.
PowerCritical ChosenCritical(const Arguments& args)
{
    const std::string name = args.Option("critical").value_or("report");
    if (name == "approximation")
        return PowerCritical::kApproximation;
    if (name == "report")
        return PowerCritical::kReport;
    throw UsageError("--critical takes approximation or report, not " + Quote(name));
}

// More threads than this would only wait for one another.
constexpr int kMostThreads = 1024;

[[noreturn]] void FatalError(const std::string& message, const std::string&)
{
    std::cerr << "latinsquare-cli: " << message << std::endl;
    std::exit(1); // as the desktop program ends on this error
}

// The study's table instead of its log, all at the end.
ReportLines PowerCsvTable(const PowerSettings& settings, const char* caption, PowerChartOption& chart, int threads,
                          const Context& context)
{
    std::vector<PowerRow> rows;
    const PowerRowSink keep = [&](const PowerRow& row) { rows.push_back(row); };
    const ProgressLine progress(context.err, context.errIsTerminal, "power study");
    // Each run of the tool is one study, drawn from generators that start
    // where a program's first study starts.
    PowerGenerators generators;
    PowerStudy(settings, caption, [](const std::string&) {}, chart.RowSink(keep), context.decimalSeparator,
               generators, threads, progress.Hook());
    return PowerCsvLines(rows, settings.critical == PowerCritical::kReport, settings.language);
}

} // namespace

int Power(const Arguments& args, const Context& context)
{
    SetFatalErrorHandler(FatalError);
    if (!args.Positional().empty())
        throw UsageError("power takes no file, only options");
    PowerChartOption chart(args);
    {
        std::vector<NamedPath> outputs;
        if (const auto output = args.Option("output"))
            outputs.push_back({"--output", *output});
        if (const auto path = args.Option("chart"))
            outputs.push_back({"--chart", *path});
        RefuseSameFiles({}, outputs);
    }

    PowerSettings settings;
    settings.n = args.IntOption("size", 3, 3, 6);
    settings.trials = args.IntOption("trials", 1000, 1, 1'000'000);
    settings.level = args.OpenRangeOption("level", 0.95, 0.0, 1.0);
    const PowerDistribution& distribution = ChosenDistribution(args);
    settings.distribution = distribution.code;
    settings.critical = ChosenCritical(args);
    settings.cacheFolder = UserCacheFolder();
    settings.language = context.language;
    const int threads = args.IntOption("threads", AvailableCores(), 1, kMostThreads);
    const std::string format = args.Option("format").value_or("text");
    if (format != "text" && format != "csv")
        throw UsageError("--format takes text or csv, not " + Quote(format));

    const auto output = args.Option("output");
    // Printed or saved once the study is done: the CSV table, or the log
    // when it goes into --output.
    ReportLines lines;
    if (format == "csv") {
        lines = PowerCsvTable(settings, distribution.caption, chart, threads, context);
    } else {
        // On standard output each difference of the log shows up as soon
        // as it is done.
        const PowerLogSink log = [&](const std::string& line) {
            if (output) {
                lines.push_back(line);
            } else {
                context.out << line << '\n';
                if (line.empty())
                    context.out.flush();
            }
        };
        // A log that goes to standard output, line by line, is its own sign
        // of life; one kept for --output is not.
        const ProgressLine progress(context.err, context.errIsTerminal && output, "power study");
        PowerGenerators generators; // as above
        PowerStudy(settings, distribution.caption, log, chart.RowSink(), context.decimalSeparator, generators,
                   threads, progress.Hook());
    }
    EmitLines(context, lines, output);
    // A fatal error of Qt's while the chart is drawn ends the process at
    // once, past the flush of the buffered standard output: the log or the
    // table must be out before.
    context.out.flush();
    chart.Write(context, settings.critical == PowerCritical::kReport);
    return kExitOk;
}

} // namespace ls::cli
