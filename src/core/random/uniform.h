#pragma once

#include "core/square/sample.h"

#include <cstdint>

namespace ls {

// The process-wide uniform generator of the power studies: MT19937
// (Matsumoto and Nishimura, ACM Transactions on Modeling and Computer
// Simulation 8 (1998) 3-30) with the 69069 seeding of the authors' 1998
// code. Never seeded until the first draw, which seeds it with 4357.
void SeedUniform(std::uint32_t seed);
// Next value in [0, 1], both ends included.
double NextUniform();

enum DataDistribution : std::uint8_t {
    kUniformData = 0,
    kExponentialData = 1,
    kTriangularData = 2,
};

// One observation of the distribution shifted by `shift`; one uniform draw.
// An invalid distribution code is a fatal error (fatal_error.h).
double SimulatedValue(int distribution, double shift);
// Fills all n^2 cells, row by row, treatment t shifted by t * dif.
void SimulatedSample(int n, double dif, int distribution, LatinSquareSample& sample);

} // namespace ls
