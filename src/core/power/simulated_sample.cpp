/*
 * Fills a caller-owned sample with simulated observations, reusing its storage when n is
 * unchanged.
 */
#include "core/power/simulated_sample.h"

namespace ls {

void SimulatedSample(UniformGenerator& generator, int n, double dif, int distribution, LatinSquareSample& sample)
{
    if (sample.n != n || sample.values.Columns() < n || sample.values.Rows() < n) {
        sample.n = n;
        sample.values.Resize(n, n);
    }
    // Swapping these loops would hand the generator's draws to different cells, changing the
    // sample.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, SimulatedValue(generator, distribution, TreatmentOf(i, j, n) * dif));
}

} // namespace ls
