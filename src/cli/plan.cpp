/*
 * Works out how many squares an experiment needs and prints the answer as text, CSV or JSON, with
 * a power chart on request. Plan gathers the options into one PlanRequest, helped by small parsers
 * that throw UsageError, and only then calls RunPlan. The settings are filled in order, because
 * the checks on --squares and --means read the size and the layout set before them. The chart
 * comes last and uses the lines of the same result.
 */
#include "cli/cli.h"
#include "cli/chart_module_loader.h"
#include "cli/power_chart_option.h"

#include "core/planning/plan_report.h"
#include "core/square/size.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace ls::cli {

namespace {

// Takes the whole text or nothing: "2,5" stops at the comma and is refused, as is "1e999", which
// is out of range. from_chars accepts "inf" and "nan", so those are caught by the isfinite test.
double NumberIn(const std::string& text, const std::string& what)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw UsageError(what + " takes a number, not " + Quote(text));
    return value;
}

// The option must have been given, as its value is read without a test. Plan checks --sd and
// EffectOption checks its own options before calling this.
double PositiveOption(const Arguments& args, const char* name)
{
    const std::string option = std::string("--") + name;
    const double value = NumberIn(*args.Option(name), option);
    if (!(value > 0))
        throw UsageError(option + " takes a number above 0, not " + Quote(*args.Option(name)));
    return value;
}

// An absent option counts as "within", so after the check any value other than "shared" can only
// be that.
Blocking BlockingChoice(const Arguments& args, const char* name)
{
    const std::string value = args.Option(name).value_or("within");
    if (value != "within" && value != "shared")
        throw UsageError(std::string("--") + name + " takes shared or within, not " + Quote(value));
    return value == "shared" ? Blocking::Shared : Blocking::Within;
}

PlanEffect EffectOption(const Arguments& args, int n)
{
    // Counts the options given: --difference together with --means makes 2 and is refused, and so
    // is 0.
    const int given = (args.Option("difference") ? 1 : 0) + (args.Option("means") ? 1 : 0) +
                      (args.Option("effect-size") ? 1 : 0);
    if (given != 1)
        throw UsageError("plan needs exactly one of --difference D, --means M1,M2,... and --effect-size F");
    PlanEffect effect;
    if (args.Option("difference")) {
        effect.kind = PlanEffect::Kind::Difference;
        effect.difference = PositiveOption(args, "difference");
    } else if (args.Option("effect-size")) {
        effect.kind = PlanEffect::Kind::EffectSize;
        effect.effectSize = PositiveOption(args, "effect-size");
    } else {
        effect.kind = PlanEffect::Kind::Means;
        const std::string text = *args.Option("means");
        std::size_t start = 0;
        while (true) {
            // For "10,12" the first comma is at 2, giving "10", and start becomes 3. The next
            // search finds none; the length is then huge, but substr cuts it at the end of the
            // text and gives "12". A trailing comma leaves an empty piece, which NumberIn refuses.
            const std::size_t comma = text.find(',', start);
            effect.means.push_back(NumberIn(text.substr(start, comma - start), "--means"));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (static_cast<int>(effect.means.size()) != n)
            throw UsageError("--means takes one mean for each of the " + std::to_string(n) + " treatments, not " +
                             std::to_string(effect.means.size()));
        // Compared as parsed numbers, so 5 and 5.0 count as equal. The count was checked above,
        // which makes front() valid here.
        bool allEqual = true;
        for (double mean : effect.means)
            allEqual = allEqual && mean == effect.means.front();
        if (allEqual)
            throw UsageError("--means are all equal: there is no effect to detect");
    }
    return effect;
}

// JSON has no infinity or NaN, so a result that is not finite is written as null.
QJsonValue Number(double x) { return std::isfinite(x) ? QJsonValue(x) : QJsonValue(QJsonValue::Null); }

// Keys that do not apply are left out, such as the Williams pair, while a value that was looked
// for and not found stays in as null. The effect object holds the one key that matches the kind
// asked for.
std::string PlanJson(const PlanRequest& request, const PlanResult& result)
{
    const PlanSettings& s = request.settings;
    const auto word = [](Blocking b) { return b == Blocking::Within ? "within" : "shared"; };
    QJsonObject effect;
    switch (request.effect.kind) {
    case PlanEffect::Kind::Difference:
        effect["difference"] = request.effect.difference;
        break;
    case PlanEffect::Kind::EffectSize:
        effect["effect_size"] = request.effect.effectSize;
        break;
    case PlanEffect::Kind::Means: {
        QJsonArray means;
        for (double mean : request.effect.means)
            means.append(mean);
        effect["means"] = means;
        break;
    }
    }
    QJsonArray lines;
    for (const PlanLine& line : result.plan.lines)
        lines.append(QJsonObject{{"squares", line.squares},
                                 {"treatment_df", line.treatmentDf},
                                 {"error_df", line.errorDf},
                                 {"lambda", Number(line.noncentrality)},
                                 {"critical_f", Number(line.critical)},
                                 {"power", Number(line.power)}});
    QJsonObject root{{"size", s.n},
                     {"rows", word(s.blocking.rows)},
                     {"columns", word(s.blocking.columns)},
                     {"alpha", s.alpha},
                     {"sd", s.sigma},
                     {"effect", effect},
                     {"target_power", s.targetPower},
                     {"lines", lines}};
    if (result.directEfficiency) {
        root["williams"] = true;
        root["direct_efficiency"] = Number(*result.directEfficiency);
    }
    // The test on the optional is needed because there may be no such number of squares; the key
    // is then present with null.
    root["smallest_squares"] =
        result.plan.smallestSquares ? QJsonValue(*result.plan.smallestSquares) : QJsonValue(QJsonValue::Null);
    root["smallest_difference"] = QJsonObject{{"squares", result.inverseSquares},
                                              {"power", s.targetPower},
                                              {"difference", Number(result.smallestDifference)}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

// Checks every option before RunPlan is called, so a mistyped --format is reported before any
// computing or output.
int Plan(const Arguments& args, const Context& context)
{
    if (!args.Positional().empty())
        throw UsageError("plan takes no file, only options");
    if (!args.Option("size"))
        throw UsageError("plan needs --size N (" + std::to_string(kSmallestSquare) + " to " +
                         std::to_string(kLargestSquare) + ")");
    if (!args.Option("sd"))
        throw UsageError("plan needs --sd SIGMA, the standard deviation of the errors");
    // The format is settled here, ahead of the computing. Without --chart it stays null and is not
    // read, as the chart is written only when the option was given.
    const std::optional<std::string> chart = args.Option("chart");
    const char* chartFormat = chart ? ChartFormat(*chart, "--chart") : nullptr;

    PlanRequest request;
    PlanSettings& settings = request.settings;
    settings.n = args.IntOption("size", kSmallestSquare, kSmallestSquare, kLargestSquare);
    settings.sigma = PositiveOption(args, "sd");
    settings.alpha = args.OpenRangeOption("alpha", 0.05, 0.0, 1.0);
    // A double near 1 cannot show a very small difference: with alpha 1e-17, 1 - alpha rounds to
    // 1. The default of 0.05 cannot get here, so --alpha was given and can be quoted.
    if (1.0 - settings.alpha == 1.0)
        throw UsageError("--alpha is too small: 1 - alpha must differ from 1 in double precision, not " +
                         Quote(*args.Option("alpha")));
    settings.targetPower = args.OpenRangeOption("power", 0.80, 0.0, 1.0);
    if (args.Flag("williams")) {
        // A cross-over's blocking is its own: periods common to the squares,
        // subjects of each square.
        if (args.Option("rows") || args.Option("columns"))
            throw UsageError("--williams fixes the blocking (periods shared, subjects within squares): it takes "
                             "neither --rows nor --columns");
        settings.layout = PlanLayout::Williams;
        settings.blocking = {Blocking::Shared, Blocking::Within};
    } else {
        settings.blocking = {BlockingChoice(args, "rows"), BlockingChoice(args, "columns")};
    }
    // Comes after the size and the layout, since PlanSquareStep reads them from the settings. With
    // --williams and 5 treatments the squares go in pairs, so 3 of them are refused. Without the
    // option, request.squares is left as it was.
    if (args.Option("squares")) {
        request.squares = args.IntOption("squares", 1, 1, kMostPlanSquares);
        if (*request.squares % PlanSquareStep(settings) != 0)
            throw UsageError("a Williams design of " + std::to_string(settings.n) +
                             " treatments (odd) takes pairs of squares: --squares must be even, not " +
                             std::to_string(*request.squares));
    }
    // Needs the size, because --means must give one mean for each treatment.
    request.effect = EffectOption(args, settings.n);
    request.language = context.language;
    const std::string format = args.Option("format").value_or("text");
    if (format != "text" && format != "json" && format != "csv")
        throw UsageError("--format takes text, json or csv, not " + Quote(format));

    const PlanResult result = RunPlan(request);
    // JSON goes out as a single line with its own line end; the other two formats are lists of
    // lines for EmitLines, which gets no file name and so uses standard output.
    if (format == "json")
        context.out << PlanJson(request, result) << '\n';
    else
        EmitLines(context, format == "csv" ? PlanCsvLines(result, request.language)
                                           : PlanReportLines(request, result, context.decimalSeparator),
                  std::nullopt);
    // The plan is out before the chart module and Qt load.
    context.out.flush();
    // The chart shows the lines and target power just reported, so it cannot differ from the
    // printed plan.
    if (chart)
        WritePlanChart(context, *chart, chartFormat, result.plan.lines, settings.targetPower);
    return kExitOk;
}

} // namespace ls::cli
