#pragma once

// Cross-over trials for checking the carry-over fit: Williams designs of 3
// to 6 treatments, once and twice, with and without drop-outs; their
// observations a smooth formula with a direct and a carry-over effect.

#include "core/design/design.h"
#include "core/design/williams.h"
#include "core/square/field.h"

#include <cmath>
#include <vector>

namespace ls::testing {

struct CarryoverCase {
    int n;
    int repetitions;
    bool dropOuts;
};

inline double CrossoverObservation(int s, int i, int j, int t, int previous, int n)
{
    const double carry = previous == 0 ? 0.0 : 0.6 * std::cos(1.3 * previous);
    return 30.0 + 1.2 * t + carry + 0.5 * s + 0.4 * i - 0.1 * j + 1.5 * std::sin(2.1 * (s * n * n + i * n + j) + 0.7 * t);
}

// The squares of the case: its Williams design drawn from a seed of its
// own, the observations by the formula; with drop-outs the second subject
// of the first square leaves before the last period (before the last two
// from 5 treatments on), and with two repetitions the last square loses
// its third subject's second period too.
inline std::vector<FieldSquare> CarryoverSquares(const CarryoverCase& c)
{
    DesignGenerator generator(100 + 10 * c.n + c.repetitions);
    const int count = c.repetitions * WilliamsSquareCount(c.n);
    const std::vector<TreatmentLayout> layouts = RandomWilliamsDesign(c.n, count, generator);
    std::vector<FieldSquare> squares;
    for (int s = 0; s < count; ++s) {
        FieldSquare square{LatinSquareSample(c.n), layouts[s], {}};
        for (int i = 1; i <= c.n; ++i)
            for (int j = 1; j <= c.n; ++j)
                square.sample.SetY(i, j, CrossoverObservation(s, i, j, layouts[s].At(i, j),
                                                              i > 1 ? layouts[s].At(i - 1, j) : 0, c.n));
        squares.push_back(square);
    }
    if (!c.dropOuts)
        return squares;
    const auto lose = [&](int s, int i, int j) {
        FieldSquare& square = squares[s];
        square.lost.resize(static_cast<std::size_t>(c.n) * c.n, false);
        square.lost[(i - 1) * c.n + (j - 1)] = true;
        square.sample.SetY(i, j, 0.0);
    };
    lose(0, c.n, 2);
    if (c.n >= 5)
        lose(0, c.n - 1, 2);
    if (c.repetitions > 1)
        lose(count - 1, 2, 3);
    return squares;
}

inline const std::vector<CarryoverCase>& CarryoverCases()
{
    static const std::vector<CarryoverCase> cases{
        {3, 1, false}, {3, 1, true}, {3, 2, false}, {3, 2, true}, {4, 1, false}, {4, 1, true},
        {4, 2, false}, {4, 2, true}, {5, 1, false}, {5, 1, true}, {5, 2, false}, {5, 2, true},
        {6, 1, false}, {6, 1, true}, {6, 2, false}, {6, 2, true},
    };
    return cases;
}

} // namespace ls::testing
