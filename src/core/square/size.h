#pragma once

namespace ls {

// The orders of square the programs analyse and draw designs for: below 3
// no test has degrees of freedom for its error, and far above 100 no test
// answers within reasonable time.
inline constexpr int kSmallestSquare = 3;
inline constexpr int kLargestSquare = 100;

constexpr bool IsSupportedSize(int n)
{
    return n >= kSmallestSquare && n <= kLargestSquare;
}

} // namespace ls
