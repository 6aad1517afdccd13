#pragma once

#include "core/sample.h"

#include <cstdint>
#include <string>

namespace ls {

// The process-wide uniform generator of the power studies: MT19937 with the
// 69069 seeding of its first published version. Never seeded until the first
// draw, which seeds it with 4357.
void SeedUniform(std::uint32_t seed);
// Next value in [0, 1], both ends included.
double NextUniform();

enum DataDistribution : std::uint8_t {
    kUniformData = 0,
    kExponentialData = 1,
    kTriangularData = 2,
};

// Called for an invalid distribution code; must not return. The front end
// installs one that shows the message and exits with status 1.
using FatalErrorHandler = void (*)(const std::string& message, const std::string& caption);
void SetFatalErrorHandler(FatalErrorHandler handler);

// One observation of the distribution shifted by `shift`; one uniform draw.
double SimulatedValue(int distribution, double shift);
// Fills all n^2 cells, row by row, treatment t shifted by t * dif.
void SimulatedSample(int n, double dif, int distribution, LatinSquareSample& sample);

} // namespace ls
