/*
 * Counts lost plots, per square and over an experiment, and derives the error degrees of freedom
 * of complete squares.
 */
#include "core/square/field.h"

#include <algorithm>

namespace ls {

int FieldSquare::LostCount() const { return static_cast<int>(std::count(lost.begin(), lost.end(), true)); }

int LostCount(const std::vector<FieldSquare>& squares)
{
    int count = 0;
    for (const FieldSquare& square : squares)
        count += square.LostCount();
    return count;
}

int CompleteErrorDf(int n, int squares, FieldBlocking blocking)
{
    // Two squares with n = 4, rows within and columns shared: 32 - 2 - 6 - 3 - 3 = 18.
    const auto blockDf = [&](Blocking b) { return (b == Blocking::Within ? squares : 1) * (n - 1); };
    return squares * n * n - squares - blockDf(blocking.rows) - blockDf(blocking.columns) - (n - 1);
}

} // namespace ls
