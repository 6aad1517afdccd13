#pragma once

#include "core/analysis/evidence.h"
#include "core/parallel/progress.h"
#include "core/square/field.h"

#include "core/text/language.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ls {

// Up to this size every one of the (n!)^2 row-and-column permutations is
// counted (25,401,600 at n = 7, a seventh of them visited on the cyclic
// layout); above it a Monte Carlo sample is drawn.
constexpr int kLargestExactRandomization = 7;
constexpr std::uint64_t kRandomizationDraws = 100000;
// The Monte Carlo generator's own fixed seed, so that the same file always
// gives the same estimate.
constexpr std::uint64_t kRandomizationSeed = 0x6c73717561726521ull;

// A randomization whose estimated cost is above this many seconds of one
// core is refused before it starts (RandomizationTooCostly), with the number
// of permutations that would fit.
constexpr double kRandomizationCpuLimitSeconds = 600.0;

class RandomizationTooCostly : public std::runtime_error {
public:
    RandomizationTooCostly(double cpuSeconds, std::uint64_t permutations, std::uint64_t lost,
                           std::uint64_t affordable);
    double cpuSeconds;         // the estimate
    std::uint64_t permutations; // asked for (exact: those to be visited)
    std::uint64_t lost;         // the lost plots of the field
    std::uint64_t affordable;   // the most permutations within the bound
};

// The refusal in the language (what() says it in Spanish).
std::string RandomizationCostMessage(const RandomizationTooCostly& refused, Language language);

// The estimated seconds of one core that `permutations` permutations of the
// test's statistic take on the field: the treatment sums over every plot,
// and for the analysis of variance with m lost plots an m x m solve each.
double RandomizationCpuSeconds(TestKind test, const std::vector<FieldSquare>& squares, std::uint64_t permutations);

// Under the hypothesis of no treatment effect the observations are fixed and
// only the layout was drawn at random. Permuting the rows and the columns of
// the layout (the treatment numbers going with them) gives every layout the
// randomization could have produced, each equally often; the p-value is the
// share of those permutations whose statistic is at least the observed one
// (Monte Carlo: (b + 1) / (m + 1), b of the m draws at least the observed
// statistic, the observed layout being one the randomization could draw, so
// never 0). A permuted layout under which the treatments cannot be
// estimated (lost plots on one of its treatments' every plot, say) has no
// statistic: it is left out of both counts and counted in `excluded`.
// The permutations are shared among `threads` threads (0: one per core);
// the result is the same for every number of threads. Throws Cancelled
// when the progress's stop is requested, RandomizationTooCostly before a
// count above the bound.
RandomizationPValue RandomizationTest(TestKind test, const LatinSquareSample& sample, const TreatmentLayout& layout,
                                      const Progress& progress = {}, int threads = 0);

// The randomization critical value: the smallest value of the statistic in
// the distribution whose upper tail (values within a relative 1e-12 counting
// as equal) is at most alpha, as the p-value is counted; none when even the
// largest value's tail is above alpha (the square is too small to reject at
// that level), the distribution is empty, or the tail reaches down into the
// values folded away (see RandomizationPValue::distribution).
std::optional<double> RandomizationCritical(const RandomizationPValue& randomization, double alpha);

// The number of row-and-column permutations of the layout that only
// renumber its treatments (its autotopisms); for n <= 7.
std::uint64_t AutotopismCount(const TreatmentLayout& layout);

// The Monte Carlo estimate from `draws` permutations of the generator seeded
// with `seed`, whatever the size (for checking it against the exact count).
RandomizationPValue RandomizationEstimate(TestKind test, const LatinSquareSample& sample,
                                          const TreatmentLayout& layout, std::uint64_t draws, std::uint64_t seed,
                                          const Progress& progress = {}, int threads = 0);

// The same test on field data (lost plots, several squares) for the
// analysis of variance (the treatments' adjusted F) or Bennett's test on the
// observed plots: each square's layout permuted by its rows and its columns,
// independently of the other squares, the observations and the lost plots
// staying where they are in the field. Exact for one square of size
// kLargestExactRandomization or less, else a Monte Carlo sample of
// kRandomizationDraws, (b + 1) / (m + 1) with b of the m draws at least the
// observed statistic; inestimable layouts left out as above.
RandomizationPValue FieldRandomizationTest(TestKind test, const std::vector<FieldSquare>& squares,
                                           FieldBlocking blocking, const Progress& progress = {}, int threads = 0);
RandomizationPValue FieldRandomizationEstimate(TestKind test, const std::vector<FieldSquare>& squares,
                                               FieldBlocking blocking, std::uint64_t draws, std::uint64_t seed,
                                               const Progress& progress = {}, int threads = 0);

} // namespace ls
