#include "cli/cli.h"
#include "cli/table_input.h"

#include "cli/analysis_json.h"
#include "cli/chart_module_loader.h"
#include "cli/progress_line.h"
#include "cli/residual_chart_option.h"
#include "cli/test_names.h"

#include "core/analysis/evidence.h"
#include "core/analysis/field_evidence.h"
#include "core/exact/exact_cache.h"
#include "core/files/long_csv.h"
#include "core/files/text_file.h"
#include "core/report/analysis_document.h"
#include "core/summary/summary_report.h"
#include "core/square/size.h"
#include "core/text/text.h"

namespace ls::cli {

namespace {

// Below 3 columns some degrees of freedom vanish; far above 6 the tests
// still work but a typo in a header should not start a long computation.

struct Square {
    LatinSquareSample sample;
    TreatmentLayout layout;
    std::vector<std::string> labels; // labels[t - 1] names treatment t
    // Lost plots or several squares: every square, for the least squares.
    std::vector<FieldSquare> field;
};

// An .asc table, with the cyclic layout or the one --layout names.
int ReadTableSquare(const std::string& path, const std::optional<std::string>& layoutPath, const Context& context,
                    Square& square)
{
    NumericTable table;
    if (const int code = LoadTableForCli(path, context, table); code != kExitOk)
        return code;
    const int n = table.NrOfColumns();
    // A table with more or fewer rows than columns is no Latin square: read
    // as one, it would lose rows or gain rows of zeros without a word. (A
    // size no test takes is refused below with its own reason.)
    if (table.NrOfRows() != n && IsSupportedSize(n)) {
        Complain(context, path + ": the table has " + std::to_string(table.NrOfRows()) + " rows and " +
                              std::to_string(n) + " columns; a Latin square has as many rows as columns");
        return kExitRefused;
    }
    square.sample = LatinSquareSample(n, table.Values());
    if (!layoutPath) {
        square.layout = TreatmentLayout::Cyclic(n);
        square.labels = NumberLabels(n);
        return kExitOk;
    }
    LongTable plan;
    if (const int code = ReadLongCsvForCli(*layoutPath, LongCsvContent::LayoutOnly, context, plan); code != kExitOk)
        return code;
    if (plan.layout.Size() != n) {
        Complain(context, *layoutPath + ": the layout is " + std::to_string(plan.layout.Size()) + " x " +
                              std::to_string(plan.layout.Size()) + ", the table has " + std::to_string(n) +
                              " columns");
        return kExitRefused;
    }
    // An .asc table is one square: a plan of several would lay it out by
    // its first square alone, and the others would be dropped unseen.
    if (!plan.others.empty())
        throw UsageError("--layout takes the plan of one square; " + Quote(*layoutPath) + " holds " +
                         std::to_string(plan.others.size() + 1) + " squares");
    square.layout = std::move(plan.layout);
    square.labels = std::move(plan.labels);
    return kExitOk;
}

int ReadSquare(const Arguments& args, const Context& context, Square& square)
{
    const std::string& path = args.Positional().front();
    const auto layoutPath = args.Option("layout");
    if (!HasExtension(path, ".csv"))
        return ReadTableSquare(path, layoutPath, context, square);
    if (layoutPath)
        throw UsageError("--layout is for an .asc table; a long CSV carries its own layout");
    LongTable table;
    if (const int code = ReadLongCsvForCli(path, LongCsvContent::DataAndLayout, context, table); code != kExitOk)
        return code;
    if (!IsOneCompleteSquare(table))
        square.field = AllSquares(table);
    square.sample = std::move(table.sample);
    square.layout = std::move(table.layout);
    square.labels = std::move(table.labels);
    return kExitOk;
}

Blocking BlockingOption(const Arguments& args, const char* name)
{
    const std::string value = args.Option(name).value_or("within");
    if (value != "within" && value != "shared")
        throw UsageError(std::string("--") + name + " takes shared or within, not " + Quote(value));
    return value == "shared" ? Blocking::Shared : Blocking::Within;
}

// `--output REPORT.html`: the report as one self-contained UTF-8 page, its
// tables as tables and, with the summary, the residual charts as SVG.
int EmitHtml(const Context& context, const std::string& path, const std::string& title,
             const TestEvidence& evidence, const AnalysisDocumentParts& parts)
{
    Document document = AnalysisDocument(evidence, parts);
    if (parts.summary)
        document.push_back(SvgFigure(EncodeResidualChart(parts.summary->diagnostics, "SVG")));
    KeepFile(context, path, HtmlPage(title, document));
    return kExitOk;
}

} // namespace

int Analyse(const Arguments& args, const Context& given)
{
    if (args.Positional().size() != 1)
        throw UsageError("analyse takes exactly one table file");
    const auto testName = args.Option("test");
    if (!testName)
        throw UsageError("analyse needs --test anova|bennett|zimmerman|c|m");
    const std::optional<TestKind> test = TestNamed(*testName);
    if (!test)
        throw UsageError("unknown test " + Quote(*testName) + " (anova, bennett, zimmerman, c or m)");
    const double alpha = args.OpenRangeOption("alpha", 0.05, 0.0, 1.0);
    // The critical values are quantiles at 1 - alpha: where that rounds to 1
    // (alpha up to 2^-54, about 5.6e-17) they are infinite. An alpha below 1
    // leaves 1 - alpha exactly above 0.
    if (1.0 - alpha == 1.0)
        throw UsageError("--alpha is too small: 1 - alpha must differ from 1 in double precision (alpha above "
                         "about 5.6e-17), not " + Quote(*args.Option("alpha")));
    const std::string format = args.Option("format").value_or("text");
    if (format != "text" && format != "json")
        throw UsageError("--format takes text or json, not " + Quote(format));
    const bool json = format == "json";
    const bool summary = args.Flag("summary");
    const auto residualChart = args.Option("residual-chart");
    const char* chartFormat = residualChart ? ChartFormat(*residualChart, "--residual-chart") : nullptr;
    if (*test != TestKind::Anova && (summary || residualChart))
        throw UsageError(std::string(summary ? "--summary" : "--residual-chart") +
                         " is for the analysis of variance (--test anova)");
    const auto output = args.Option("output");
    const bool html = !json && output && HasExtension(*output, ".html");
    {
        std::vector<NamedPath> inputs{{"FILE", args.Positional().front()}};
        if (const auto layout = args.Option("layout"))
            inputs.push_back({"--layout", *layout});
        std::vector<NamedPath> outputs;
        if (output)
            outputs.push_back({"--output", *output});
        if (residualChart)
            outputs.push_back({"--residual-chart", *residualChart});
        RefuseSameFiles(inputs, outputs);
    }

    std::vector<std::string> warnings;
    Context context = given;
    context.warnings = &warnings;
    Square square;
    if (const int code = ReadSquare(args, context, square); code != kExitOk)
        return code;

    const int n = square.sample.n;
    if (!IsSupportedSize(n)) {
        Complain(context, "the table has " + std::to_string(n) + " columns; a Latin square needs " +
                              std::to_string(kSmallestSquare) + " to " + std::to_string(kLargestSquare));
        return kExitRefused;
    }
    const FieldBlocking blocking{BlockingOption(args, "rows"), BlockingOption(args, "columns")};
    TestEvidence evidence;
    if (!square.field.empty()) {
        try {
            evidence = RunFieldTest(*test, square.field, blocking, square.labels, alpha, context.decimalSeparator);
        } catch (const ModelRefused& refused) {
            Complain(context, args.Positional().front() + ": " + refused.what());
            return kExitRefused;
        }
    } else {
        const ProgressLine progress(context.err, context.errIsTerminal, "randomization distribution");
        evidence = RunTest(*test, square.sample, square.layout, alpha, context.decimalSeparator, UserCacheFolder(),
                           progress.Hook());
    }
    if (json || args.Flag("p-values")) {
        const ProgressLine progress(context.err, context.errIsTerminal, "randomization p-value");
        if (square.field.empty())
            AddPValues(evidence, square.sample, square.layout, UserCacheFolder(), progress.Hook());
        else
            AddFieldPValues(evidence, square.field, progress.Hook());
    }
    ReportLines lines = evidence.report;
    if (args.Flag("p-values")) {
        lines.push_back("");
        for (std::string& line : PValueBlock(evidence, context.decimalSeparator, square.labels))
            lines.push_back(std::move(line));
    }
    std::optional<PaperFigures> figures;
    if (*test == TestKind::Anova && (json || summary || residualChart))
        figures = evidence.field ? SummariseFieldAnalysis(*evidence.field, square.field, alpha)
                                 : SummariseAnalysis(square.sample, square.layout, evidence.anova, alpha);
    if (summary) {
        lines.push_back("");
        for (std::string& line : SummaryBlock(*figures, square.labels, alpha, context.decimalSeparator))
            lines.push_back(std::move(line));
    }
    // A label or a name from the file is shown, never obeyed: no line break
    // or terminal escape of its own reaches the report.
    lines = PrintableLines(std::move(lines));
    // The chart and the report are written together once both are drawn:
    // neither is left behind when the other fails.
    if (residualChart)
        KeepFile(context, *residualChart, EncodeResidualChart(figures->diagnostics, chartFormat));
    if (json)
        return EmitJson(context, AnalysisJson(evidence, square.layout, square.labels, lines, warnings,
                                              figures ? &*figures : nullptr),
                        output);
    if (html)
        return EmitHtml(context, *output, "Reporte del análisis - " + args.Positional().front(), evidence,
                        {args.Flag("p-values"), summary ? &*figures : nullptr, square.labels,
                         context.decimalSeparator});
    return EmitLines(context, lines, output);
}

} // namespace ls::cli
