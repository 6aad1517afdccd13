/*
 * Turns the evidence of one analysis into a single line of JSON and delivers it to a file or an
 * output stream. AnalysisJson fills one root object from small helpers that each return or add one
 * piece and keep no state between calls. Computed figures pass through Number, and the finished
 * text passes once through WithControlsEscaped. Some keys depend on the test, on whether a
 * least-squares fit exists and on what the caller passes, so a reader of the JSON must check that
 * they are there. EmitJson knows nothing of the content and takes the finished string.
 */
#include "cli/analysis_json.h"
#include "cli/test_names.h"

#include "core/files/text_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>
#include <cstdio>

namespace ls::cli {

namespace {

// QJsonDocument writes a double in the shortest form that reads back as the
// same double; JSON has no NaN or infinity.
QJsonValue Number(double x)
{
    // A NaN or infinite figure becomes null and keeps its key, so it differs from a figure whose
    // key was left out.
    if (!std::isfinite(x))
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(x);
}

// Byte for byte: QString::fromStdString drops a leading U+FEFF, which would
// make the labels "A" and "\uFEFFA" one label in the JSON.
QJsonValue Text(const std::string& text)
{
    // A decoder carries state from one call to the next, and the flag concerns only the start of
    // its input, so each string gets a decoder of its own.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return QString(decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
}

// Qt escapes the C0 controls of a string; DEL and the C1 controls (U+0080
// to U+009F, which some terminals obey as escapes) it writes raw. They can
// stand only inside strings, where \u escapes mean the same characters.
std::string WithControlsEscaped(const std::string& json)
{
    std::string out;
    // Only a lower bound: an escape is longer than what it replaces, six characters for one or two
    // bytes.
    out.reserve(json.size());
    for (std::size_t k = 0; k < json.size(); ++k) {
        const auto byte = static_cast<unsigned char>(json[k]);
        // The last byte has no successor; the 0 put in its place fails the range test below, so
        // nothing is read past the end.
        const auto next = k + 1 < json.size() ? static_cast<unsigned char>(json[k + 1]) : 0;
        // DEL is a single byte in UTF-8. Bytes of longer sequences are all 0x80 or above, so this
        // test cannot hit the middle of a character.
        if (byte == 0x7F) {
            out += "\\u007f";
        } else if (byte == 0xC2 && next >= 0x80 && next < 0xA0) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            out += escape;
            // The second byte is already in the escape; copied as well, it would leave a stray
            // continuation byte and invalid UTF-8.
            ++k;
        } else {
            out += json[k];
        }
    }
    return out;
}

// Keeps the order, which matters for the treatment names: entry t - 1 names treatment t. An empty
// list gives an empty array, not null.
QJsonArray Texts(const std::vector<std::string>& texts)
{
    QJsonArray array;
    for (const std::string& text : texts)
        array.append(Text(text));
    return array;
}

// The approximation leaves the switch by break, so a value that no case names would also be
// reported as "approximation".
const char* DecidedByName(DecidedBy by)
{
    switch (by) {
    case DecidedBy::Exact:
        return "exact";
    case DecidedBy::Randomization:
        return "randomization";
    case DecidedBy::Approximation:
        break;
    }
    return "approximation";
}

// An array of rows, each an array of treatment numbers counted from 1: a 2 in a cell is the
// treatment named by the second entry of "treatments".
QJsonArray LayoutRows(const TreatmentLayout& layout)
{
    QJsonArray rows;
    for (const std::vector<int>& row : layout.Rows()) {
        QJsonArray cells;
        for (const int t : row)
            cells.append(t);
        rows.append(cells);
    }
    return rows;
}

// The counts go out as qint64, which QJsonValue keeps as whole numbers; as doubles they would lose
// exactness above 2^53.
QJsonObject Randomization(const RandomizationPValue& r)
{
    QJsonObject object;
    object["p_value"] = Number(r.pValue);
    object["permutations"] = static_cast<qint64>(r.permutations);
    // Permuted layouts that leave the treatments inestimable: out of the count.
    object["excluded"] = static_cast<qint64>(r.excluded);
    object["exact"] = r.exact;
    object["standard_error"] = Number(r.standardError);
    object["smallest_p"] = Number(r.smallestP);
    return object;
}

// Writes a and b as they are stored, whereas the pairs in AddComparisons name their treatments by
// label. The two lists stand under different keys, "comparisons" and "multiple_comparisons".
QJsonArray Comparisons(const std::vector<TukeyComparison>& comparisons)
{
    QJsonArray array;
    for (const TukeyComparison& c : comparisons) {
        QJsonObject pair;
        pair["a"] = c.a;
        pair["b"] = c.b;
        pair["difference"] = Number(c.difference);
        pair["lower"] = Number(c.lower);
        pair["upper"] = Number(c.upper);
        pair["p_adjusted"] = Number(c.pAdjusted);
        array.append(pair);
    }
    return array;
}

QJsonObject Summary(const AnovaSummary& s, const std::vector<std::string>& labels)
{
    QJsonObject efficiency;
    efficiency["rows_as_blocks"] = Number(s.efficiency.rowsAsBlocks);
    efficiency["columns_as_blocks"] = Number(s.efficiency.columnsAsBlocks);
    efficiency["completely_randomized"] = Number(s.efficiency.completelyRandomized);
    QJsonArray means;
    for (const TreatmentMean& m : s.means) {
        QJsonObject mean;
        // A treatment beyond the labels is written as its number: with three labels, treatment 4
        // becomes "4". Only the upper end is tested, so the numbers must start at 1.
        mean["treatment"] = Text(m.treatment <= static_cast<int>(labels.size()) ? labels[m.treatment - 1]
                                                                               : std::to_string(m.treatment));
        mean["mean"] = Number(m.mean);
        mean["se"] = Number(m.standardError);
        mean["group"] = Text(m.group);
        means.append(mean);
    }
    QJsonObject object;
    object["grand_mean"] = Number(s.grandMean);
    object["root_mse"] = Number(s.rootMse);
    object["cv_percent"] = Number(s.cvPercent);
    object["r_squared"] = Number(s.rSquared);
    object["eta_squared_partial"] = Number(s.etaSquaredPartial);
    object["omega_squared"] = Number(s.omegaSquared);
    object["relative_efficiency"] = efficiency;
    object["means"] = means;
    return object;
}

// Shared by the nonadditivity and Brown-Forsythe tests, so both have the same four keys.
QJsonObject FTest(const FTestResult& t)
{
    QJsonObject object;
    object["f"] = Number(t.f);
    object["df1"] = t.df1;
    object["df2"] = t.df2;
    object["p_value"] = Number(t.pValue);
    return object;
}

QJsonObject Diagnostics(const ls::Diagnostics& d)
{
    // The square only where there are several, as the contract says.
    const auto where = [&d](const PlotResidual& p) {
        // Used for residuals and outliers alike, so that a script can match an outlier to its
        // residual by the same position keys.
        QJsonObject plot;
        if (d.squares > 1)
            plot["square"] = p.square;
        plot["row"] = p.row;
        plot["column"] = p.column;
        return plot;
    };
    QJsonArray residuals, outliers;
    for (const PlotResidual& p : d.plots) {
        QJsonObject plot = where(p);
        plot["observed"] = Number(p.observed);
        plot["fitted"] = Number(p.fitted);
        plot["residual"] = Number(p.residual);
        plot["standardized"] = Number(p.standardized);
        residuals.append(plot);
    }
    // Outliers carry their position only, without the observed, fitted and residual figures.
    for (const PlotResidual& p : d.outliers)
        outliers.append(where(p));
    QJsonObject shapiroWilk;
    shapiroWilk["w"] = Number(d.shapiroWilk.w);
    shapiroWilk["p_value"] = Number(d.shapiroWilk.pValue);
    QJsonObject object;
    object["residuals"] = residuals;
    object["shapiro_wilk"] = shapiroWilk;
    object["nonadditivity"] = FTest(d.nonadditivity);
    object["brown_forsythe"] = FTest(d.brownForsythe);
    object["outliers"] = outliers;
    return object;
}

// One object per line of the table; f and p_value only where the line has
// them.
QJsonArray Sources(const AnovaTable& table, int n)
{
    QJsonArray array;
    for (const AnovaSource& line : AnovaSources(table, n)) {
        QJsonObject object;
        object["source"] = line.source;
        object["df"] = line.df;
        object["ss"] = Number(line.ss);
        // The mean square is optional too. A missing key means that the line has no such figure,
        // while null means that the figure was not finite.
        if (line.ms)
            object["ms"] = Number(*line.ms);
        if (line.f)
            object["f"] = Number(*line.f);
        if (line.pValue)
            object["p_value"] = Number(*line.pValue);
        array.append(object);
    }
    return array;
}

// The same two words that the --rows and --columns options take.
const char* BlockingName(Blocking b) { return b == Blocking::Shared ? "shared" : "within"; }

// The source names are Spanish while the keys are English; scripts compare these strings, so
// changing one changes the format.
const char* TermName(ModelTerm term)
{
    switch (term) {
    case ModelTerm::Squares:
        return "cuadrados";
    case ModelTerm::Rows:
        return "filas";
    case ModelTerm::Columns:
        return "columnas";
    case ModelTerm::Carryover:
        return "efecto residual";
    case ModelTerm::Treatments:
        break;
    }
    return "tratamientos";
}

// The least-squares table: each term adjusted (type II), then error and total.
QJsonArray FieldSources(const LinearFit& fit)
{
    // Unlike in Sources, a term always has ms, f and p_value here, null where not finite.
    QJsonArray array;
    for (const ModelSource& source : fit.sources) {
        QJsonObject object;
        object["source"] = TermName(source.term);
        object["df"] = source.df;
        object["ss"] = Number(source.ss);
        object["ms"] = Number(source.ms);
        object["f"] = Number(source.f);
        object["p_value"] = Number(source.pValue);
        array.append(object);
    }
    // The error line is the denominator of the tests and has no f or p_value; the total below has
    // no ms either.
    QJsonObject error;
    error["source"] = "error";
    error["df"] = fit.errorDf;
    error["ss"] = Number(fit.ssError);
    error["ms"] = Number(fit.msError);
    array.append(error);
    QJsonObject total;
    total["source"] = "total";
    total["df"] = fit.totalDf;
    total["ss"] = Number(fit.ssTotal);
    array.append(total);
    return array;
}

// Lists the lost plots with the model's fitted value as the estimate. The square is always written
// here, even if there is only one, unlike in Diagnostics.
QJsonArray Missing(const LinearFit& fit)
{
    QJsonArray array;
    for (const FittedPlot& plot : fit.plots)
        if (plot.lost) {
            QJsonObject object;
            object["square"] = plot.square;
            object["row"] = plot.row;
            object["column"] = plot.column;
            object["estimate"] = Number(plot.fitted);
            array.append(object);
        }
    return array;
}

// Takes each standard error from the fit, since lost plots can make them differ between
// treatments. Labels and means must both hold at least n entries; there is no fallback to the
// number here.
QJsonArray Means(const LinearFit& fit, const std::vector<std::string>& labels)
{
    QJsonArray array;
    for (int t = 1; t <= fit.n; ++t) {
        QJsonObject object;
        object["treatment"] = Text(labels[t - 1]);
        object["mean"] = Number(fit.means[t - 1].mean);
        object["se"] = Number(fit.means[t - 1].se);
        array.append(object);
    }
    return array;
}

// The classical table's means: each over n plots, with the error variance.
QJsonArray Means(const TestEvidence& e, const std::vector<std::string>& labels)
{
    QJsonArray array;
    // Stops at the shorter of n and the stored means, so evidence without treatment means gives an
    // empty array.
    for (int t = 1; t <= e.n && t <= static_cast<int>(e.anova.treatmentMeans.size()); ++t) {
        QJsonObject object;
        object["treatment"] = Text(labels[t - 1]);
        object["mean"] = Number(e.anova.treatmentMeans[t - 1]);
        // The same for every treatment, as each mean is over n plots: an error mean square of 8
        // with n = 4 gives sqrt(8 / 4), about 1.414.
        object["se"] = Number(std::sqrt(e.anova.msError / e.n));
        array.append(object);
    }
    return array;
}

QJsonArray NumberArray(const std::vector<double>& values)
{
    QJsonArray array;
    for (const double x : values)
        array.append(Number(x));
    return array;
}

// A number outside the labels is written as itself instead of indexing past them: with four
// labels, 5 gives "5" and 0 gives "0".
QString TreatmentText(const std::vector<std::string>& labels, int t)
{
    return QString::fromStdString(t >= 1 && t <= static_cast<int>(labels.size()) ? labels[t - 1]
                                                                                   : std::to_string(t));
}

// The comparisons by the method asked for, the polynomial and the user
// contrasts: every figure at full precision.
void AddComparisons(QJsonObject& object, const ComparisonOutcome& c, const std::vector<std::string>& labels)
{
    // The three parts are independent: each adds its own key to the object, and one that was not
    // asked for leaves no key behind.
    if (c.set) {
        const ComparisonSet& set = *c.set;
        QJsonObject block;
        block["method"] = QString::fromStdString(ComparisonMethodName(set.method));
        block["alpha"] = Number(set.alpha);
        block["critical"] = Number(set.critical);
        // Only Dunnett's method compares with a control and takes a direction, so other methods
        // have none of these keys.
        if (set.method == ComparisonMethod::Dunnett) {
            block["control"] = TreatmentText(labels, set.control);
            block["alternative"] = QString::fromStdString(AlternativeName(set.alternative));
            block["probability_error"] = Number(set.probabilityError);
        }
        QJsonArray pairs;
        for (const PairComparison& p : set.pairs) {
            QJsonObject pair;
            pair["a"] = TreatmentText(labels, p.a);
            pair["b"] = TreatmentText(labels, p.b);
            pair["difference"] = Number(p.difference);
            pair["se"] = Number(p.se);
            pair["statistic"] = Number(p.statistic);
            pair["lower"] = Number(p.lower);
            pair["upper"] = Number(p.upper);
            pair["least_significant"] = Number(p.leastSignificant);
            pair["p_adjusted"] = Number(p.pAdjusted);
            pair["differs"] = p.differs;
            // In these two stepwise methods the critical range depends on how many ordered means a
            // pair spans, so the span is needed to follow the decision.
            if (set.method == ComparisonMethod::Duncan || set.method == ComparisonMethod::Snk)
                pair["span"] = p.span;
            pairs.append(pair);
        }
        block["pairs"] = pairs;
        if (!c.letters.empty())
            block["groups"] = Texts(c.letters);
        // Assigning copies the block as it is now. It must be complete at this point, since later
        // changes to it would not reach the object; the same holds for every nested array and
        // object here.
        object["multiple_comparisons"] = block;
    }
    if (c.polynomial) {
        QJsonObject block;
        block["doses"] = NumberArray(c.polynomial->doses);
        QJsonArray terms;
        for (const PolynomialTerm& t : c.polynomial->terms) {
            QJsonObject term;
            term["degree"] = t.degree;
            term["estimate"] = Number(t.estimate);
            term["se"] = Number(t.se);
            term["ss"] = Number(t.ss);
            term["f"] = Number(t.f);
            term["p_value"] = Number(t.pValue);
            terms.append(term);
        }
        block["terms"] = terms;
        QJsonArray deviations;
        // A term is a contrast with one degree of freedom and writes no df; a deviation does write
        // its own.
        for (const PolynomialDeviation& d : c.polynomial->deviations) {
            QJsonObject deviation;
            deviation["from_degree"] = d.degree;
            deviation["df"] = d.df;
            deviation["ss"] = Number(d.ss);
            deviation["f"] = Number(d.f);
            deviation["p_value"] = Number(d.pValue);
            deviations.append(deviation);
        }
        block["deviations"] = deviations;
        block["describing_degree"] = c.polynomial->describingDegree;
        object["polynomial_contrasts"] = block;
    }
    if (c.contrasts) {
        // Indexed by the numeric value of the adjustment, so the order must match the enumeration.
        // A new adjustment needs its name here too, or the lookup reads past the end.
        static const char* const kAdjustments[] = {"none", "bonferroni", "holm", "scheffe"};
        QJsonObject block;
        block["adjustment"] = kAdjustments[static_cast<int>(c.contrasts->adjustment)];
        block["critical"] = Number(c.contrasts->critical);
        block["orthogonal"] = c.contrasts->orthogonal;
        QJsonArray contrasts;
        for (const ContrastResult& r : c.contrasts->contrasts) {
            QJsonObject contrast;
            contrast["name"] = QString::fromStdString(r.name);
            contrast["coefficients"] = NumberArray(r.coefficients);
            contrast["estimate"] = Number(r.estimate);
            contrast["se"] = Number(r.se);
            contrast["t"] = Number(r.t);
            contrast["lower"] = Number(r.lower);
            contrast["upper"] = Number(r.upper);
            contrast["ss"] = Number(r.ss);
            contrast["p_value"] = Number(r.pValue);
            contrasts.append(contrast);
        }
        block["contrasts"] = contrasts;
        object["contrasts"] = block;
    }
}

// A cross-over fitted with carry-over: the carry-over effects by label and
// the design's efficiencies.
void AddCarryover(QJsonObject& object, const LinearFit& fit, const std::vector<std::string>& labels)
{
    // Written only for a fit with carry-over; otherwise the key is absent rather than false. The
    // fit must hold one carry-over effect, and labels one name, for each of its n treatments.
    object["carryover"] = true;
    QJsonArray effects;
    for (int t = 1; t <= fit.n; ++t) {
        QJsonObject effect;
        effect["label"] = Text(labels[t - 1]);
        effect["estimate"] = Number(fit.carryoverEffects[t - 1].estimate);
        effect["se"] = Number(fit.carryoverEffects[t - 1].se);
        effects.append(effect);
    }
    object["carryover_effects"] = effects;
    QJsonObject efficiency;
    efficiency["direct"] = Number(fit.efficiency.direct);
    efficiency["carryover"] = Number(fit.efficiency.carryover);
    object["efficiency"] = efficiency;
}

} // namespace

// Both pointers may be null and are only read during the call. Without figures the keys "summary"
// and "diagnostics" are absent; without comparisons nothing from AddComparisons appears. The order
// of the assignments does not show in the result, because QJsonObject keeps its keys sorted.
std::string AnalysisJson(const TestEvidence& e, const TreatmentLayout& layout, const std::vector<std::string>& labels,
                         const ReportLines& report, const std::vector<std::string>& warnings,
                         const PaperFigures* figures, const ComparisonOutcome* comparisons)
{
    QJsonObject object;
    object["test"] = TestName(e.test);
    object["n"] = e.n;
    object["alpha"] = Number(e.alpha);
    object["layout"] = LayoutRows(layout);
    object["treatments"] = Texts(labels);
    object["statistic"] = Number(e.statistic);
    // Null stands both for a test without a critical value and for one that is not finite.
    object["critical"] = e.critical ? Number(*e.critical) : QJsonValue(QJsonValue::Null);
    object["reject"] = e.reject;
    object["decided_by"] = DecidedByName(e.decidedBy);
    object["p_value"] = Number(e.pValue);
    // Unlike "critical", these two keys are left out altogether when there is no value.
    if (e.pApproximation)
        object["p_value_approximation"] = Number(*e.pApproximation);
    if (e.pExact)
        object["p_exact"] = Number(*e.pExact);
    // null: not computed (--p-values asks for it, unless the decision rested on it).
    object["randomization"] = e.randomization ? QJsonValue(Randomization(*e.randomization)) : QJsonValue();
    if (e.test == TestKind::Anova) {
        // A least-squares fit, when there is one, replaces the classical table. Sources and means
        // must both come from it, or the table and the means would describe different models.
        object["sources"] = e.field ? FieldSources(*e.field) : Sources(e.anova, e.n);
        object["means"] = e.field ? Means(*e.field, labels) : Means(e, labels);
        object["comparisons"] = Comparisons(e.comparisons);
    }
    object["squares"] = e.squares;
    object["rows"] = BlockingName(e.blocking.rows);
    object["columns"] = BlockingName(e.blocking.columns);
    // Always an array: empty without a least-squares fit, and also when the fit has no lost plot.
    object["missing"] = e.field ? Missing(*e.field) : QJsonArray();
    if (e.field && e.field->carryover)
        AddCarryover(object, *e.field, labels);
    if (figures) {
        object["summary"] = Summary(figures->summary, labels);
        object["diagnostics"] = Diagnostics(figures->diagnostics);
    }
    if (comparisons)
        AddComparisons(object, *comparisons, labels);
    // The text report's lines, one string each, beside the same results as figures.
    object["report"] = Texts(report);
    object["warnings"] = Texts(warnings);
    // One line, LF-terminated: one object per run for scripts to read.
    return WithControlsEscaped(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString()) + "\n";
}

// Writes the text as it comes, with the line end already added by AnalysisJson. With an output
// path the text goes to KeepFile and nothing goes to the stream.
int EmitJson(const Context& context, const std::string& json, const std::optional<std::string>& output)
{
    if (output) {
        KeepFile(context, *output, json);
        return kExitOk;
    }
    context.out << json;
    return kExitOk;
}

} // namespace ls::cli
