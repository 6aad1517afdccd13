#pragma once

// What the power study needs from the uniform generator beyond uniform.h:
// the scaling of many words at once and the distribution transform on a
// value already drawn.

#include "core/random/mersenne_twister.h"
#include "core/random/uniform.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace ls::detail {

// out[k] = ScaleWord(words[k]) for k < count, several words at a time.
void ScaleWords(const std::uint32_t* words, double* out, std::size_t count);

inline bool IsDataDistribution(int distribution)
{
    return distribution == kUniformData || distribution == kExponentialData || distribution == kTriangularData;
}

// The observation SimulatedValue makes of the uniform value u before the
// shift is added; the distribution must be valid. -log10(0) is +infinity,
// above every finite value.
inline double UnshiftedObservation(int distribution, double u)
{
    switch (distribution) {
    case kExponentialData:
        return -std::log10(u);
    case kTriangularData:
        return 1.0 - std::sqrt(u);
    default:
        return u;
    }
}

// The observation itself.
inline double TransformUniform(int distribution, double u, double shift)
{
    return UnshiftedObservation(distribution, u) + shift;
}

} // namespace ls::detail
