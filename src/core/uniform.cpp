/*
 * Draws simulated observations from one generator shared by the whole process. Each draw advances
 * that shared state, so results repeat only with the same seed and the same order of calls.
 */
#include "core/uniform.h"

#include "core/fatal_error.h"
#include "core/mersenne_twister.h"
#include "core/uniform_detail.h"

namespace ls {

namespace {

detail::MersenneTwister69069 generator;

} // namespace

void SeedUniform(std::uint32_t seed)
{
    generator.Seed(seed);
}

double NextUniform()
{
    return detail::ScaleWord(generator.NextWord());
}

namespace detail {

MersenneTwister69069& UniformGenerator()
{
    return generator;
}

} // namespace detail

double SimulatedValue(int distribution, double shift)
{
    // Drawn before the code is checked, so one draw is used up even for an invalid distribution.
    const double u = NextUniform();
    if (!detail::IsDataDistribution(distribution))
        ReportFatalError("Error Fatal", "Ortomalla");
    return detail::TransformUniform(distribution, u, shift);
}

void SimulatedSample(int n, double dif, int distribution, LatinSquareSample& sample)
{
    if (sample.n != n || sample.values.Columns() < n || sample.values.Rows() < n) {
        sample.n = n;
        sample.values.Resize(n, n);
    }
    // The loop order fixes which draw goes to which cell. With dif = 0.5, treatment 2 is shifted
    // by 1.0.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, SimulatedValue(distribution, TreatmentOf(i, j, n) * dif));
}

} // namespace ls
