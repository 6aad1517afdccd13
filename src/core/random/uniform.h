#pragma once

#include "core/random/mersenne_twister.h"

#include <cstdint>

namespace ls {

// The uniform generator of the power studies, a value each study draws from
// and moves on: MT19937 (Matsumoto and Nishimura, ACM Transactions on
// Modeling and Computer Simulation 8 (1998) 3-30) with the 69069 seeding of
// the authors' 1998 code. A new one is never seeded until its first draw,
// which seeds it with 4357.
using UniformGenerator = detail::MersenneTwister69069;

// Next value of `generator` in [0, 1], both ends included.
double NextUniform(UniformGenerator& generator);

enum DataDistribution : std::uint8_t {
    kUniformData = 0,
    kExponentialData = 1,
    kTriangularData = 2,
    // Drawn by the power study only, through the normal quantile of each
    // uniform value (SimulatedValue does not take it).
    kNormalData = 3,
};

// One observation of the distribution shifted by `shift`; one uniform draw.
// An invalid distribution code is a fatal error (fatal_error.h).
double SimulatedValue(UniformGenerator& generator, int distribution, double shift);

} // namespace ls
