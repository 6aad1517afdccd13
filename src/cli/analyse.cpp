#include "cli/cli.h"
#include "cli/table_input.h"

#include "cli/analysis_json.h"
#include "cli/chart_module_loader.h"
#include "cli/progress_line.h"
#include "cli/residual_chart_option.h"
#include "cli/test_names.h"

#include "core/files/file_kind.h"
#include "core/exact/exact_cache.h"
#include "core/files/long_csv.h"
#include "core/files/text_file.h"
#include "core/pipeline/analysis_pipeline.h"
#include "core/square/size.h"
#include "workbook/workbook.h"
#include "core/text/catalogue.h"
#include "core/text/report_lines.h"

namespace ls::cli {

namespace {

// The most permutations --permutations takes: a billion, far above any
// precision a p-value needs; the cost bound refuses what would take long.
constexpr int kMostPermutations = 1'000'000'000;

// Below 3 columns some degrees of freedom vanish; far above 6 the tests
// still work but a typo in a header should not start a long computation.

struct Square {
    // Filled even when `field` is used: Analyse takes n from the sample on both paths, and the
    // JSON takes the layout from here.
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
    // Cells the reader could not read are lost plots, for the least squares.
    const auto unreadAreLost = [&square, &table] {
        if (HasLostPlots(table))
            square.field = {FieldSquareFromTable(table, square.layout)};
    };
    if (!layoutPath) {
        square.layout = TreatmentLayout::Cyclic(n);
        square.labels = NumberLabels(n);
        unreadAreLost();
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
    unreadAreLost();
    return kExitOk;
}

int ReadSquare(const Arguments& args, const Context& context, Square& square)
{
    const std::string& path = args.Positional().front();
    const auto layoutPath = args.Option("layout");
    if (!IsLongCsvPath(path) && !workbook::IsWorkbookPath(path))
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

Blocking BlockingOption(const Arguments& args, const char* name, const char* byDefault = "within")
{
    const std::string value = args.Option(name).value_or(byDefault);
    if (value != "within" && value != "shared")
        throw UsageError(std::string("--") + name + " takes shared or within, not " + Quote(value));
    return value == "shared" ? Blocking::Shared : Blocking::Within;
}

ComparisonOptions ComparisonOptionsOf(const Arguments& args)
{
    ComparisonOptions options;
    if (const auto name = args.Option("comparisons")) {
        options.method = ComparisonMethodNamed(*name);
        if (!options.method)
            throw UsageError("--comparisons takes tukey, lsd, bonferroni, holm, scheffe, duncan, snk or dunnett, not " +
                             Quote(*name));
    }
    const bool dunnett = options.method == ComparisonMethod::Dunnett;
    if (const auto control = args.Option("control")) {
        if (!dunnett)
            throw UsageError("--control is for --comparisons dunnett");
        options.control = *control;
    } else if (dunnett) {
        throw UsageError("--comparisons dunnett needs --control LABEL (the control treatment)");
    }
    if (const auto alternative = args.Option("alternative")) {
        if (!dunnett)
            throw UsageError("--alternative is for --comparisons dunnett");
        const auto side = AlternativeNamed(*alternative);
        if (!side)
            throw UsageError("--alternative takes two-sided, greater or less, not " + Quote(*alternative));
        options.alternative = *side;
    }
    options.polynomial = args.Flag("polynomial");
    options.contrasts = args.Repeated("contrast");
    if (const auto adjust = args.Option("contrast-adjust")) {
        if (options.contrasts.empty())
            throw UsageError("--contrast-adjust is for --contrast");
        const auto adjustment = ContrastAdjustmentNamed(*adjust);
        if (!adjustment)
            throw UsageError("--contrast-adjust takes none, bonferroni, holm or scheffe, not " + Quote(*adjust));
        options.contrastAdjustment = *adjustment;
    }
    return options;
}

// `--output REPORT.html`: the report as one self-contained UTF-8 page, its
// tables as tables and, with the summary, the residual charts as SVG.
int EmitHtml(const Context& context, const std::string& path, const std::string& title,
             const AnalysisResult& result)
{
    Document document = result.AsDocument();
    if (result.Has(ReportBlock::Kind::Summary))
        document.push_back(SvgFigure(EncodeResidualChart(result.figures->diagnostics, "SVG")));
    KeepFile(context, path, HtmlPage(title, document, result.language));
    return kExitOk;
}

// One progress line for each long part of the analysis, each gone before
// the next begins.
class StageProgress {
public:
    explicit StageProgress(const Context& context) : context_(context) {}

    void Begin(AnalysisStage stage)
    {
        line_.reset();
        line_.emplace(context_.err, context_.errIsTerminal,
                      stage == AnalysisStage::Fit        ? "least-squares fit"
                      : stage == AnalysisStage::Decision ? "randomization distribution"
                                                         : "randomization p-value");
    }
    void Report(double done) const
    {
        if (line_ && line_->Hook().report)
            line_->Hook().report(done);
    }
    void End() { line_.reset(); }

private:
    const Context& context_;
    std::optional<ProgressLine> line_;
};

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
    const ComparisonOptions comparisons = ComparisonOptionsOf(args);
    if (*test != TestKind::Anova && comparisons.Any())
        throw UsageError("--comparisons, --polynomial and --contrast are for the analysis of variance (--test anova)");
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
    context.sheet = args.Option("sheet").value_or("");
    Square square;
    if (const int code = ReadSquare(args, context, square); code != kExitOk)
        return code;

    const int n = square.sample.n;
    if (!IsSupportedSize(n)) {
        Complain(context, "the table has " + std::to_string(n) + " columns; a Latin square needs " +
                              std::to_string(kSmallestSquare) + " to " + std::to_string(kLargestSquare));
        return kExitRefused;
    }
    AnalysisRequest request;
    request.sample = std::move(square.sample);
    request.layout = std::move(square.layout);
    request.field = std::move(square.field);
    // A cross-over's periods are those of one trial unless --rows within
    // says each square ran on its own; its subjects are each square's own.
    const bool carryover = args.Flag("carryover");
    request.blocking = {BlockingOption(args, "rows", carryover ? "shared" : "within"), BlockingOption(args, "columns")};
    if (carryover && request.blocking.columns == Blocking::Shared)
        throw UsageError("--columns shared does not go with --carryover: the columns of a cross-over are its "
                         "subjects, new in each square");
    request.carryover = carryover;
    request.labels = std::move(square.labels);
    request.test = *test;
    request.alpha = alpha;
    request.pValueBlock = args.Flag("p-values");
    // JSON carries every cheap p-value; the randomization, which may take
    // long, only when --p-values asks for it.
    request.pValues = json;
    request.randomization.run = request.pValueBlock;
    if (args.Option("permutations") && !request.pValueBlock)
        throw UsageError("--permutations is for the randomization p-value of --p-values");
    if (args.Option("permutations"))
        request.randomization.draws = static_cast<std::uint64_t>(args.IntOption("permutations", 0, 1, kMostPermutations));
    request.summaryBlock = summary;
    request.summary = json || residualChart;
    request.comparisons = comparisons;
    request.decimalSeparator = context.decimalSeparator;
    request.language = context.language;
    request.cacheFolder = UserCacheFolder();
    StageProgress progress(context);
    request.stageBegins = [&progress](AnalysisStage stage) { progress.Begin(stage); };
    request.progress.report = [&progress](double done) { progress.Report(done); };
    const AnalysisResult result = ls::Analyse(request);
    progress.End();
    for (const std::string& warning : result.warnings)
        Warn(context, warning);
    if (result.optionError)
        throw UsageError(*result.optionError);
    if (result.refusal) {
        std::string why = args.Positional().front() + ": " + *result.refusal;
        if (result.affordablePermutations)
            why += " (--permutations " + std::to_string(*result.affordablePermutations) + ")";
        Complain(context, why);
        return kExitRefused;
    }
    const ReportLines lines = result.Lines();
    // The chart and the report are written together once both are drawn:
    // neither is left behind when the other fails.
    if (residualChart)
        KeepFile(context, *residualChart, EncodeResidualChart(result.figures->diagnostics, chartFormat));
    if (json)
        return EmitJson(context, AnalysisJson(result.evidence, result.layout, result.labels, lines, warnings,
                                              result.figures ? &*result.figures : nullptr, &result.comparisons),
                        output);
    if (html)
        return EmitHtml(context, *output,
                        Say(context.language, "Reporte del análisis - {}", {args.Positional().front()}), result);
    return EmitLines(context, lines, output);
}

} // namespace ls::cli
