/*
 * Turns rows into a sample; short rows leave zeros, and values beyond column n are ignored by Set.
 */
#include "core/square/sample.h"

namespace ls {

LatinSquareSample SampleFromRows(const std::vector<std::vector<double>>& rows)
{
    const int n = static_cast<int>(rows.size());
    LatinSquareSample sample(n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= static_cast<int>(rows[i - 1].size()); ++j)
            sample.SetY(i, j, rows[i - 1][j - 1]);
    return sample;
}

} // namespace ls
