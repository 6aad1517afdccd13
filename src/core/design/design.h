#pragma once

#include "core/square/layout.h"

#include <cstdint>
#include <random>
#include <vector>

namespace ls {

// Random Latin-square designs for planning a field. The generator is the
// design's own: it shares nothing with the power study or the C test, so
// drawing a plan never shifts their sequences, and the same seed gives the
// same plan on every build (the engine and every draw from it are fixed by
// the standard and by this file, never by a library's distribution).
class DesignGenerator {
public:
    explicit DesignGenerator(std::uint64_t seed) : engine_(seed) {}

    // A Latin square of order n (3 to 100). For n <= 6 every square of that
    // order is equally likely; above that the square is the state of the
    // Jacobson-Matthews chain after at least n^3 moves from the cyclic square.
    TreatmentLayout Draw(int n);

    // A whole number uniform in 0 .. bound - 1 (bound >= 1), without the
    // bias of taking a word modulo the bound.
    std::uint64_t Below(std::uint64_t bound);

private:
    TreatmentLayout DrawExactly(int n);
    TreatmentLayout DrawByChain(int n);

    std::mt19937_64 engine_;
};

// Up to this order the draw is exactly uniform over all squares.
constexpr int kLargestExactDesign = 6;

// The plan for one seed: DesignGenerator(seed).Draw(n).
TreatmentLayout RandomLayout(int n, std::uint64_t seed);

// The plan of `squares` squares for one seed: one generator draws them one
// after the other, so the first is RandomLayout(n, seed).
std::vector<TreatmentLayout> RandomLayouts(int n, int squares, std::uint64_t seed);

// A seed from the operating system's entropy source.
std::uint64_t SeedFromSystem();

// How many reduced Latin squares (first row and first column 1..n) there
// are of order n, for n <= kLargestExactDesign: 1, 1, 1, 4, 56, 9408.
std::size_t ReducedSquareCount(int n);

} // namespace ls
