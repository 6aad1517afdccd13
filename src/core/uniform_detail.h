#pragma once

// What the power study needs from the uniform generator beyond uniform.h:
// bulk draws and the distribution transform on a value already drawn.

#include "core/mersenne_twister.h"
#include "core/uniform.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ls::detail {

// The next `count` values of NextUniform, in order, into out[0 .. count-1].
void DrawUniforms(double* out, std::size_t count);

// The same draws as words that UniformFromWord turns into the values, so
// the last steps can run on other threads.
void DrawUniformWords(std::uint32_t* out, std::size_t count);

inline double UniformFromWord(std::uint32_t word)
{
    return ScaleWord(MersenneTwister69069::Temper(word));
}

inline bool IsDataDistribution(int distribution)
{
    return distribution == kUniformData || distribution == kExponentialData || distribution == kTriangularData;
}

// The observation SimulatedValue makes of the uniform value u; the
// distribution must be valid. -log10(0) is +infinity, above every finite value.
inline double TransformUniform(int distribution, double u, double shift)
{
    switch (distribution) {
    case kExponentialData:
        return -std::log10(u) + shift;
    case kTriangularData:
        return (1.0 - std::sqrt(u)) + shift;
    default:
        return u + shift;
    }
}

// Reports "Error Fatal" / "Ortomalla" through the installed handler and ends
// the process with status 1 should the handler return.
[[noreturn]] void InvalidDistribution();

} // namespace ls::detail
