/*
 * A case table feeds a builder that turns each entry into squares with a layout, filled-in
 * observations and marks for the lost plots. FieldSquares fills every plot first and blanks the
 * lost ones afterwards. The blocking is not used in building, so cases differing only in blocking
 * get the same input.
 */
#pragma once

// Field experiments for checking the least-squares fit: one to three
// squares, some plots lost, their observations a smooth formula with a
// treatment effect, the layouts drawn by seed.

#include "core/design/design.h"
#include "core/square/field.h"

#include <cmath>
#include <string>
#include <vector>

namespace ls::testing {

struct LostAt {
    int square, row, column; // from 0
};

struct FieldCase {
    int n;
    int squares;
    FieldBlocking blocking;
    std::vector<LostAt> lost;
};

inline double FieldObservation(int s, int i, int j, int t, int n)
{
    // The sine's phase numbers plots consecutively across squares: for n = 4, s = 1, i = 2, j = 0
    // it is 24. This term is not additive in the effects, so a fit has residuals left.
    return 20.0 + 1.5 * t + 0.8 * s + 0.3 * i - 0.2 * j + 2.0 * std::sin(1.7 * (s * n * n + i * n + j) + 0.3 * t);
}

inline std::vector<FieldSquare> FieldSquares(const FieldCase& c)
{
    std::vector<FieldSquare> squares;
    for (int s = 0; s < c.squares; ++s) {
        // The third argument depends only on s and n: for n = 4 it is 11, then 42.
        FieldSquare square{LatinSquareSample(c.n), RandomLayout(c.n, 7 + 31 * s + c.n), {}};
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j)
                square.sample.SetY(i + 1, j + 1, FieldObservation(s, i, j, square.layout.At(i + 1, j + 1), c.n));
        squares.push_back(square);
    }
    for (const LostAt& at : c.lost) {
        FieldSquare& square = squares[at.square];
        // Squares that lose nothing keep an empty mask. A second loss in the same square resizes
        // to the same length, which preserves earlier marks.
        square.lost.resize(static_cast<std::size_t>(c.n) * c.n, false);
        square.lost[at.row * c.n + at.column] = true;
        square.sample.SetY(at.row + 1, at.column + 1, 0.0);
    }
    return squares;
}

inline const std::vector<FieldCase>& FieldCases()
{
    constexpr FieldBlocking ww{Blocking::Within, Blocking::Within}, ws{Blocking::Within, Blocking::Shared},
        sw{Blocking::Shared, Blocking::Within}, ss{Blocking::Shared, Blocking::Shared};
    static const std::vector<FieldCase> cases{
        {4, 1, ww, {{0, 1, 2}}},
        {4, 1, ww, {{0, 0, 0}, {0, 2, 3}, {0, 3, 1}}},
        {5, 1, ww, {{0, 1, 1}, {0, 4, 2}}},
        {6, 1, ww, {{0, 0, 5}, {0, 2, 2}, {0, 5, 0}}},
        {7, 1, ww, {{0, 3, 4}}},
        {8, 1, ww, {{0, 1, 6}, {0, 7, 7}}},
        {8, 1, ww, {{0, 0, 1}, {0, 4, 4}, {0, 6, 2}}},
        {4, 2, ww, {}}, {4, 2, ws, {}}, {4, 2, sw, {}}, {4, 2, ss, {}},
        {4, 2, ww, {{0, 1, 1}, {1, 2, 0}}}, {4, 2, ws, {{0, 1, 1}, {1, 2, 0}}},
        {4, 2, sw, {{0, 1, 1}, {1, 2, 0}}}, {4, 2, ss, {{0, 1, 1}, {1, 2, 0}}},
        {3, 3, ww, {}}, {3, 3, ws, {}}, {3, 3, sw, {}}, {3, 3, ss, {}},
        {3, 3, ww, {{0, 0, 1}, {2, 1, 2}}}, {3, 3, ws, {{0, 0, 1}, {2, 1, 2}}},
        {3, 3, sw, {{0, 0, 1}, {2, 1, 2}}}, {3, 3, ss, {{0, 0, 1}, {2, 1, 2}}},
    };
    return cases;
}

} // namespace ls::testing
