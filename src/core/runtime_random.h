#pragma once

#include <cstdint>

namespace ls {

// The process-wide integer generator behind the null samples: the example
// generator of the C standard, written here so every platform draws the same
// numbers. State starts at 1 and is never reseeded.
int NextRuntimeRandom();

// Number of values drawn so far in this process (for checks and tests).
std::uint64_t RuntimeRandomDraws();

} // namespace ls
