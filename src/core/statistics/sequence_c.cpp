#include "core/statistics/sequence_c.h"

#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"
#include "core/random/runtime_random.h"
#include "core/text/report_lines.h"

#include <cmath>
#include <limits>
#include <vector>

namespace ls {

double SequenceC(const int* sequence, int n)
{
    IntScratch runSum(n + 1);
    const int runs = CountRuns([sequence](int k) { return sequence[k]; }, n * n, nullptr, runSum.data());
    return CFromRunSums(runSum.data(), runs, n);
}

double StatisticC(const LatinSquareSample& sample, const TreatmentLayout& layout, WorkArea& work)
{
    return SequenceC(OrderedTreatmentSequence(sample, layout, work).data(), layout.Size());
}

void NullDraws(RuntimeRandomGenerator& generator, int n, int* rowMajor)
{
    for (int k = 0; k < n * n; ++k)
        rowMajor[k] = generator.Next();
}

NullSampleC::NullSampleC(int n)
    : n_(n), visitCell_(static_cast<std::size_t>(n) * n), visitTreatment_(visitCell_.size()),
      packed_(visitCell_.size()), sortedTreatment_(visitCell_.size())
{
    std::size_t k = 0;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            visitCell_[k] = (i - 1) * n + (j - 1);
            visitTreatment_[k++] = TreatmentOf(i, j, n);
        }
}

// Two stable counting passes, by the low byte and then by the high bits,
// leave the treatments in the stable order of the draws, which is the
// stable order of the observations.
double NullSampleC::operator()(const int* rowMajorDraws)
{
    constexpr int kLowBits = 8;
    constexpr int kLow = 1 << kLowBits;
    constexpr int kHigh = (kRuntimeRandomMax + 1) >> kLowBits;
    const std::size_t cells = visitCell_.size();

    int lowCount[kLow + 1] = {};
    int highCount[kHigh + 1] = {};
    for (std::size_t cell = 0; cell < cells; ++cell) {
        ++lowCount[(rowMajorDraws[cell] & (kLow - 1)) + 1];
        ++highCount[(rowMajorDraws[cell] >> kLowBits) + 1];
    }
    for (int b = 1; b <= kLow; ++b)
        lowCount[b] += lowCount[b - 1];
    for (int b = 1; b <= kHigh; ++b)
        highCount[b] += highCount[b - 1];
    // Between the passes each place holds its draw's high bits above its
    // treatment (below 2^16: the square has fewer than 2^16 treatments).
    const int* const visitCell = visitCell_.data();
    const int* const visitTreatment = visitTreatment_.data();
    std::uint32_t* const packed = packed_.data();
    int* const sorted = sortedTreatment_.data();
    for (std::size_t k = 0; k < cells; ++k) {
        const int draw = rowMajorDraws[visitCell[k]];
        const int place = lowCount[draw & (kLow - 1)]++;
        packed[place] = static_cast<std::uint32_t>(draw >> kLowBits) << 16 | static_cast<std::uint32_t>(visitTreatment[k]);
    }
    for (std::size_t k = 0; k < cells; ++k)
        sorted[highCount[packed[k] >> 16]++] = static_cast<int>(packed[k] & 0xFFFFu);

    return SequenceC(sorted, n_);
}

// Under the null hypothesis the ordered treatment sequence is a uniform
// arrangement of n copies of each treatment whatever the layout, so the
// moments are those of every layout of size n. The null samples are
// therefore always laid out on the cyclic square, whatever the layout under
// test: the draws then fall on the cells in one fixed order, and the layout
// under test never changes the moments.
NullMoments NullMomentsC(int n, RuntimeRandomGenerator& generator)
{
    constexpr int kSamples = 5000;
    std::vector<double> values(kSamples);
    std::vector<int> draws(static_cast<std::size_t>(n) * n);
    NullSampleC statistic(n);
    for (double& value : values) {
        NullDraws(generator, n, draws.data());
        value = statistic(draws.data());
    }
    double sum = 0.0;
    for (const double value : values)
        sum = sum + value;
    const double mean = sum / kSamples;
    double squares = 0.0;
    for (const double value : values) {
        const double deviation = value - mean;
        squares = squares + deviation * deviation;
    }
    return {mean, std::sqrt(squares / (kSamples - 1))};
}

namespace {

// Every test draws its null samples from the generator as it stands when the
// program starts, so that the same data always give the same report (the
// one the first test after start-up has always given), whatever ran before.
void ApproximateC(SequenceTestResult& result, double C, int n, double alpha, char separator, Language language)
{
    RuntimeRandomGenerator fresh;
    const NullMoments moments = NullMomentsC(n, fresh);
    // A null distribution without spread leaves nothing to standardise by;
    // the observed C then lies at its centre.
    const double z = moments.sd == 0.0 ? 0.0 : (C - moments.mean) / moments.sd;
    const double P = NormalCdf(z);
    result.meanC = moments.mean;
    result.sdC = moments.sd;
    result.standardised = z;
    result.reject = P > 1 - alpha;
    // The C at which P reaches 1 - alpha.
    result.critical = moments.mean + moments.sd * NormalQuantile(1 - alpha);
    ReportLines& lines = result.lines;
    lines.push_back(Say(language, "La distribución de C se aproximó a partir de 5000 cuadrados latinos"));
    lines.push_back(Say(language, "mediante una Normal con media = {} y desviación estandar = {}",
                        {FloatToStr(moments.mean, separator, language), FloatToStr(moments.sd, separator, language)}));
    lines.push_back(Say(language, "El valor normalizado de C es {}", {FloatToStr(z, separator, language)}));
    lines.push_back(Say(language, "La distribución acumulada para C = {}", {FloatToStr(P, separator, language)}));
}

} // namespace

SequenceTestResult CTest(const LatinSquareSample& sample, const TreatmentLayout& layout, double alpha,
                         char decimalSeparator, const ExactDistribution* exact,
                         const RandomizationDecision* randomization, Language language)
{
    if (!randomization)
        return SequenceTest('C', SequenceC, ApproximateC, sample, layout, alpha, decimalSeparator, exact, language);
    // The Normal fitted to the null samples stays beside the decision as an
    // approximation; the randomization distribution decides, since the
    // Normal's tail rejects well above the level at every size tried.
    const auto byRandomization = [randomization](SequenceTestResult& result, double C, int n, double,
                                                 char separator, Language language) {
        RuntimeRandomGenerator fresh;
        const NullMoments moments = NullMomentsC(n, fresh);
        result.meanC = moments.mean;
        result.sdC = moments.sd;
        result.standardised = moments.sd == 0.0 ? 0.0 : (C - moments.mean) / moments.sd;
        result.critical = randomization->critical.value_or(std::numeric_limits<double>::quiet_NaN());
        result.reject = randomization->reject;
        result.lines.push_back(Say(language, "La distribución de C se obtuvo por {}.",
                                   {RandomizationSource(*randomization, language)}));
        result.lines.push_back(Say(language, "El valor crítico es = {}", {FloatToStr(result.critical, separator, language)}));
    };
    return SequenceTest('C', SequenceC, byRandomization, sample, layout, alpha, decimalSeparator, exact, language);
}

} // namespace ls
