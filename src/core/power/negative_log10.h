#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace ls::detail {

// -log10(ScaleWord(w)) to within kNegativeLog10Tolerance, for a table
// look-up and a multiplication where std::log10 costs some eighty
// instructions. The power study orders its exponential observations by these
// estimates and takes the logarithm only where two of them are too close to
// tell apart.
//
// The word's logarithm is read off its exponent plus a chord of log10 over
// one of 2^kBits equal pieces of the significand range [1, 2). A chord of
// the concave logarithm over a piece of width h is off by at most
// h^2 / (8 ln 10), 2.1e-7 for 2^-9 (a run over every word finds 2.07e-7);
// the rounding in the table and in the sums adds some 1e-15, the quotient
// w / (2^32 - 1) rounded to a double less still. The tolerance leaves room
// for a library log10 as much as 7e-7 off.
inline constexpr double kNegativeLog10Tolerance = 1e-6;

struct NegativeLog10Table {
    static constexpr int kBits = 9;
    struct Chord {
        double base;  // log10(1 + j / 2^kBits)
        double slope; // to the same at j + 1, per unit of the significand
    };
    double top[32]{};  // log10(2^32 - 1) - e log10(2) for the word's exponent e
    Chord chord[1 << kBits]{};

    NegativeLog10Table();
};

extern const NegativeLog10Table kNegativeLog10;

// `tempered` is a tempered word, as ScaleWord takes it; 0 gives +infinity,
// as -log10(0) does.
inline double NegativeLog10Estimate(std::uint32_t tempered)
{
    constexpr int kRest = 52 - NegativeLog10Table::kBits;
    if (tempered == 0)
        return std::numeric_limits<double>::infinity();
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(static_cast<double>(tempered));
    const int exponent = static_cast<int>(bits >> 52) - 1023;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const NegativeLog10Table::Chord& chord = kNegativeLog10.chord[fraction >> kRest];
    const double offset = static_cast<double>(fraction & ((std::uint64_t{1} << kRest) - 1)) * 0x1p-52;
    return kNegativeLog10.top[exponent] - (chord.base + offset * chord.slope);
}

} // namespace ls::detail
