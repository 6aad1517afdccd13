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

MeansForComparison MeansOfEvidence(const TestEvidence& e, std::vector<double>& displayMeans)
{
    MeansForComparison in;
    if (e.field) {
        const LinearFit& fit = *e.field;
        for (const LeastSquaresMean& m : fit.means)
            in.means.push_back(m.mean);
        displayMeans = in.means;
        in.covariance = fit.meanCovariance;
        in.msError = fit.msError;
        in.errorDf = fit.errorDf;
        return in;
    }
    const AnovaTable& table = e.anova;
    // Differences and contrasts of the deviations from the grand mean are
    // those of the means, with every digit where data far from zero leave
    // the means few.
    in.means = table.treatmentDeviations;
    displayMeans = table.treatmentMeans;
    const int k = static_cast<int>(in.means.size());
    in.covariance.assign(static_cast<std::size_t>(k) * k, 0.0);
    for (int t = 0; t < k; ++t)
        in.covariance[t * k + t] = table.msError / e.n;
    in.msError = table.msError;
    in.errorDf = table.errorDf;
    return in;
}

namespace {

// One block after another, an empty line between them.
void Append(Document& document, const Document& block)
{
    if (!document.empty())
        document.push_back(Preformatted({""}));
    document.insert(document.end(), block.begin(), block.end());
}

} // namespace

ComparisonOutcome RunComparisons(const ComparisonOptions& options, const TestEvidence& evidence,
                                 const std::vector<std::string>& labels, char separator, Language language)
{
    ComparisonOutcome out;
    out.means = MeansOfEvidence(evidence, out.displayMeans);
    const MeansForComparison& in = out.means;
    const int k = in.Treatments();
    if (!(in.msError > 0.0) || !std::isfinite(in.msError) || in.errorDf < 1) {
        out.document = NoComparisonsDocument(language);
        return out;
    }
    const double alpha = evidence.alpha;
    if (options.method) {
        out.set = CompareMeans(in, *options.method, alpha, ControlOf(options.control, labels, k), options.alternative);
        if (*options.method != ComparisonMethod::Dunnett) {
            std::vector<TukeyComparison> decided;
            for (const PairComparison& pair : out.set->pairs)
                decided.push_back({pair.a, pair.b, pair.difference, pair.lower, pair.upper, pair.pAdjusted});
            out.letters = LetterGroups(in.means, decided, alpha);
        }
        Append(out.document,
               ComparisonsDocument(*out.set, in, out.displayMeans, out.letters, labels, separator, language));
    }
    if (options.polynomial) {
        out.polynomial = AnalysePolynomial(in, *DosesOfLabels(labels, k), alpha);
        Append(out.document, PolynomialDocument(*out.polynomial, alpha, labels, separator, language));
    }
    if (!options.contrasts.empty()) {
        std::vector<Contrast> contrasts;
        for (const std::string& text : options.contrasts)
            contrasts.push_back(ParseContrast(text, k, language));
        out.contrasts = TestContrasts(in, contrasts, alpha, options.contrastAdjustment);
        Append(out.document, ContrastsDocument(*out.contrasts, in, separator, language));
    }
    return out;
}

} // namespace ls
