#pragma once

#include "core/random/uniform.h"
#include "core/square/sample.h"

namespace ls {

// Fills all n^2 cells of the cyclic square, row by row, each with one draw of
// SimulatedValue, treatment t shifted by t * dif: the samples of a power
// study, one at a time (the study itself draws them many at once).
void SimulatedSample(UniformGenerator& generator, int n, double dif, int distribution, LatinSquareSample& sample);

} // namespace ls
