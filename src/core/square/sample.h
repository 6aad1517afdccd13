#pragma once

#include "core/square/matrix.h"

#include <vector>

namespace ls {

// The observations of one n x n Latin square. y(i, j) is the observation in
// row i and column j, stored as the table cell (column j, row i); a cell
// outside the stored table reads as 0.0.
struct LatinSquareSample {
    LatinSquareSample() = default;
    explicit LatinSquareSample(int size) : n(size), values(size, size) {}
    LatinSquareSample(int size, Matrix table) : n(size), values(std::move(table)) {}

    double y(int i, int j) const { return values.At(j, i); }
    void SetY(int i, int j, double v) { values.Set(j, i, v); }

    int n = 0;
    Matrix values;
};

// Builds a sample of size rows.size() from its rows, each listed left to right.
LatinSquareSample SampleFromRows(const std::vector<std::vector<double>>& rows);

// The cyclic square, cell (i, j) carrying treatment ((i + j - 2) mod n) + 1:
// the layout of every table file and of the power study's samples.
inline int TreatmentOf(int i, int j, int n) { return (i + j - 2) % n + 1; }

} // namespace ls
