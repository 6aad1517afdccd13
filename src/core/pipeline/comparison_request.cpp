#include "core/pipeline/comparison_request.h"

#include "core/comparisons/comparisons_report.h"
#include "core/linear_model/linear_model.h"
#include "core/summary/letter_groups.h"
#include "core/text/catalogue.h"

#include <cmath>
#include <stdexcept>

namespace ls {

namespace {

// The control's treatment number: its label, or its number.
int ControlOf(const std::string& control, const std::vector<std::string>& labels, int treatments)
{
    for (int t = 1; t <= static_cast<int>(labels.size()); ++t)
        if (labels[t - 1] == control)
            return t;
    for (int t = 1; t <= treatments; ++t)
        if (control == std::to_string(t))
            return t;
    return 0;
}

std::string Names(const std::vector<std::string>& labels, int treatments)
{
    std::string names;
    for (int t = 1; t <= treatments; ++t)
        names += (t > 1 ? ", " : "") + (t <= static_cast<int>(labels.size()) ? labels[t - 1] : std::to_string(t));
    return names;
}

} // namespace

std::optional<std::string> CheckComparisonOptions(const ComparisonOptions& options,
                                                  const std::vector<std::string>& labels, int treatments,
                                                  Language language)
{
    const std::string names = Names(labels, treatments);
    if (options.method == ComparisonMethod::Dunnett) {
        if (options.control.empty())
            return Say(language, "las comparaciones de Dunnett necesitan el control: uno de {}", {names});
        if (ControlOf(options.control, labels, treatments) == 0)
            return Say(language, "el control «{}» no es ninguno de los tratamientos ({})", {options.control, names});
    }
    if (options.polynomial && !DosesOfLabels(labels, treatments))
        return Say(language, "los contrastes polinomiales necesitan tratamientos que sean dosis: números distintos, no {}",
                   {names});
    for (const std::string& text : options.contrasts) {
        try {
            ParseContrast(text, treatments, language);
        } catch (const std::invalid_argument& refused) {
            return refused.what();
        }
    }
    return std::nullopt;
}

namespace {

// The means and their covariance in the fit's unit scale (the data times
// 2^exponent, exactly), where neither a huge nor a tiny scale of the data
// over- or underflows a mean square.
MeansForComparison InUnitScale(const TestEvidence& e, int& exponent)
{
    MeansForComparison in;
    if (e.field) {
        const LinearFit& fit = *e.field;
        exponent = fit.unitExponent;
        for (const LeastSquaresMean& m : fit.means)
            in.means.push_back(std::ldexp(m.mean, exponent));
        in.covariance = fit.unit.meanCovariance;
        in.msError = fit.unit.msError;
        in.errorDf = fit.errorDf;
        in.errorVariance = fit.errorVariance;
        return in;
    }
    const AnovaTable& table = e.anova;
    exponent = table.unitExponent;
    // Differences and contrasts of the deviations from the grand mean are
    // those of the means, with every digit where data far from zero leave
    // the means few.
    for (const double d : table.treatmentDeviations)
        in.means.push_back(std::ldexp(d, exponent));
    in.errorDf = table.errorDf;
    in.msError = table.unit.error / table.errorDf;
    const int k = static_cast<int>(in.means.size());
    in.covariance.assign(static_cast<std::size_t>(k) * k, 0.0);
    for (int t = 0; t < k; ++t)
        in.covariance[t * k + t] = in.msError / e.n;
    in.errorVariance = HasErrorVariance(table);
    return in;
}

// Back from the unit scale: figures in the data's units by 2^-exponent,
// sums of squares by its square; statistics and p-values as they are.
MeansForComparison ToDataUnits(MeansForComparison in, int exponent)
{
    for (double& mean : in.means)
        mean = std::ldexp(mean, -exponent);
    for (double& c : in.covariance)
        c = std::ldexp(c, -2 * exponent);
    in.msError = std::ldexp(in.msError, -2 * exponent);
    return in;
}

void ToDataUnits(ComparisonSet& set, int exponent)
{
    for (PairComparison& pair : set.pairs)
        for (double* x : {&pair.difference, &pair.se, &pair.lower, &pair.upper, &pair.leastSignificant})
            *x = std::ldexp(*x, -exponent);
}

void ToDataUnits(PolynomialAnalysis& polynomial, int exponent)
{
    for (PolynomialTerm& term : polynomial.terms) {
        term.estimate = std::ldexp(term.estimate, -exponent);
        term.se = std::ldexp(term.se, -exponent);
        term.ss = std::ldexp(term.ss, -2 * exponent);
    }
    for (PolynomialDeviation& deviation : polynomial.deviations)
        deviation.ss = std::ldexp(deviation.ss, -2 * exponent);
}

void ToDataUnits(ContrastSet& contrasts, int exponent)
{
    for (ContrastResult& c : contrasts.contrasts) {
        for (double* x : {&c.estimate, &c.se, &c.lower, &c.upper})
            *x = std::ldexp(*x, -exponent);
        c.ss = std::ldexp(c.ss, -2 * exponent);
    }
}

} // namespace

MeansForComparison MeansOfEvidence(const TestEvidence& e, std::vector<double>& displayMeans)
{
    int exponent = 0;
    MeansForComparison in = ToDataUnits(InUnitScale(e, exponent), exponent);
    if (e.field)
        displayMeans = in.means;
    else
        displayMeans = e.anova.treatmentMeans;
    return in;
}

namespace {

// One block after another, an empty line between them.
void Append(Document& document, const Document& block)
{
    if (!document.empty())
        document.push_back(Paragraphs({""})); // an empty line in the text, nothing on the page
    document.insert(document.end(), block.begin(), block.end());
}

} // namespace

ComparisonOutcome RunComparisons(const ComparisonOptions& options, const TestEvidence& evidence,
                                 const std::vector<std::string>& labels, char separator, Language language)
{
    ComparisonOutcome out;
    // Worked out in the fit's unit scale and given back in the data's
    // units: the same figures at any scale of the data.
    int exponent = 0;
    const MeansForComparison unit = InUnitScale(evidence, exponent);
    out.means = ToDataUnits(unit, exponent);
    out.displayMeans = evidence.field ? out.means.means : evidence.anova.treatmentMeans;
    const MeansForComparison& in = out.means;
    const int k = in.Treatments();
    // The analysis of variance's own rule, shared: no comparisons where it
    // found no error variance to test against.
    if (!unit.errorVariance || !(unit.msError > 0.0) || !std::isfinite(unit.msError) || unit.errorDf < 1) {
        out.document = NoComparisonsDocument(language);
        return out;
    }
    const double alpha = evidence.alpha;
    if (options.method) {
        out.set = CompareMeans(unit, *options.method, alpha, ControlOf(options.control, labels, k),
                               options.alternative);
        if (*options.method != ComparisonMethod::Dunnett) {
            std::vector<TukeyComparison> decided;
            for (const PairComparison& pair : out.set->pairs)
                decided.push_back({pair.a, pair.b, pair.difference, pair.lower, pair.upper, pair.pAdjusted});
            out.letters = LetterGroups(unit.means, decided, alpha);
        }
        ToDataUnits(*out.set, exponent);
        Append(out.document,
               ComparisonsDocument(*out.set, in, out.displayMeans, out.letters, labels, separator, language));
    }
    if (options.polynomial) {
        out.polynomial = AnalysePolynomial(unit, *DosesOfLabels(labels, k), alpha);
        ToDataUnits(*out.polynomial, exponent);
        Append(out.document, PolynomialDocument(*out.polynomial, alpha, labels, separator, language));
    }
    if (!options.contrasts.empty()) {
        std::vector<Contrast> contrasts;
        for (const std::string& text : options.contrasts)
            contrasts.push_back(ParseContrast(text, k, language));
        out.contrasts = TestContrasts(unit, contrasts, alpha, options.contrastAdjustment);
        ToDataUnits(*out.contrasts, exponent);
        Append(out.document, ContrastsDocument(*out.contrasts, in, separator, language));
    }
    return out;
}

} // namespace ls
