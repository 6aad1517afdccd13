#pragma once

#include <cstdint>

namespace ls {

// The process-wide integer generator behind the null samples: the example
// generator of the C standard, written here so every platform draws the same
// numbers. State starts at 1 and is never reseeded.
// Each value lies in 0 .. kRuntimeRandomMax.
constexpr int kRuntimeRandomMax = 32767;
int NextRuntimeRandom();
// The next `count` values, in order.
void NextRuntimeRandoms(int* values, int count);

// Number of values drawn so far in this process (for checks and tests).
std::uint64_t RuntimeRandomDraws();

} // namespace ls
