#pragma once

// What the tests of the rank and sequence statistics share: their hypotheses
// as the reports print them and the small squares they are checked on.

#include "core/square/layout.h"
#include "core/square/sample.h"

#include <vector>

namespace ls::rank_fixtures {

inline const char* const kH0 = "H0 = Los parámetros de localización son iguales";
inline const char* const kHa = "Ha = Los parametros de localización son diferentes";

inline TreatmentLayout Cyclic(int n) { return TreatmentLayout::Cyclic(n); }

// Under the cyclic layout treatment t holds t*3-2 .. t*3, so the ranks equal
// the values and, in order, every treatment forms one run.
inline LatinSquareSample WorkedExample() { return SampleFromRows({{1, 4, 7}, {5, 8, 2}, {9, 3, 6}}); }

inline LatinSquareSample Constant(int n, double value)
{
    return SampleFromRows(std::vector<std::vector<double>>(n, std::vector<double>(n, value)));
}

} // namespace ls::rank_fixtures
