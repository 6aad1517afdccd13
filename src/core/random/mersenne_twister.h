#pragma once

// The engine behind UniformGenerator (uniform.h). Its parts beyond drawing
// (the jump, the tempering of several words at once) serve the power study
// and the tests.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ls::detail {

// MT19937 (Matsumoto and Nishimura, ACM Transactions on Modeling and
// Computer Simulation 8 (1998) 3-30) seeded as the authors' 1998 code
// seeded it: a linear congruential fill with the multiplier 69069 (their
// 2002 code seeds differently and gives another sequence for the same seed).
class MersenneTwister69069 {
public:
    static constexpr int kStateSize = 624;
    static constexpr int kShift = 397;
    static constexpr std::uint32_t kDefaultSeed = 4357;

    void Seed(std::uint32_t seed)
    {
        state_[0] = seed;
        for (int i = 1; i < kStateSize; ++i)
            state_[i] = 69069u * state_[i - 1];
        index_ = kStateSize;
    }

    // The next tempered 32-bit word; seeds with 4357 if never seeded.
    std::uint32_t NextWord()
    {
        if (index_ >= kStateSize)
            Refill();
        return Temper(state_[index_++]);
    }

    // The next `count` words, each passed through `convert` into out[0 .. count-1].
    template <class Out, class Convert>
    void Generate(Out* out, std::size_t count, Convert convert)
    {
        while (count > 0) {
            if (index_ >= kStateSize)
                Refill();
            const std::size_t take = std::min<std::size_t>(count, kStateSize - index_);
            const std::uint32_t* words = state_ + index_;
            std::size_t k = 0;
            for (; k + kLanes <= take; k += kLanes) {
                std::uint32_t tempered[kLanes];
                TemperLanes(words + k, tempered);
                for (std::size_t lane = 0; lane < kLanes; ++lane)
                    out[k + lane] = convert(tempered[lane]);
            }
            for (; k < take; ++k)
                out[k] = convert(Temper(words[k]));
            index_ += static_cast<int>(take);
            out += take;
            count -= take;
        }
    }

    // Moves on as if `count` words had been drawn, in time that grows with
    // the logarithm of count rather than with count (see
    // mersenne_twister_jump.cpp).
    void Discard(std::uint64_t count);

    // Word is std::uint32_t or Lanes: the formulas below are written once
    // for a single word and for kLanes words side by side.
    static constexpr std::size_t kLanes = 4;
    using Lanes = std::uint32_t __attribute__((vector_size(4 * kLanes)));

    template <class Word>
    static Word Temper(Word y)
    {
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    // Temper of kLanes words at once, in the vector registers that every
    // x86-64 and ARM64 processor has.
    static void TemperLanes(const std::uint32_t* words, std::uint32_t* tempered)
    {
        Lanes y;
        std::memcpy(&y, words, sizeof y);
        y = Temper(y);
        std::memcpy(tempered, &y, sizeof y);
    }

    // One step of the recurrence: the word kStateSize places after `upper`,
    // from the word `upper`, the one after it (`lower`) and the one kShift
    // places after it (`far`). -(y & 1) is all ones where y is odd, so the
    // matrix's last row is added without a branch, lane by lane.
    template <class Word>
    static Word Twist(Word upper, Word lower, Word far)
    {
        const Word y = (upper & 0x80000000u) | (lower & 0x7FFFFFFFu);
        return far ^ (y >> 1) ^ (-(y & 1u) & 0x9908B0DFu);
    }

private:
    static constexpr int kNeverSeeded = kStateSize + 1;

    void Refill()
    {
        if (index_ == kNeverSeeded)
            Seed(kDefaultSeed);
        Regenerate();
    }

    // Twist on kLanes neighbouring words at once: words k .. k + kLanes - 1
    // from those and the next, and from the kLanes words at `far`. Their
    // new values depend on none of the old ones they replace but their own.
    void TwistLanes(int k, const std::uint32_t* far)
    {
        Lanes upper, lower, farther;
        std::memcpy(&upper, state_ + k, sizeof upper);
        std::memcpy(&lower, state_ + k + 1, sizeof lower);
        std::memcpy(&farther, far, sizeof farther);
        const Lanes result = Twist(upper, lower, farther);
        std::memcpy(state_ + k, &result, sizeof result);
    }

    void Regenerate()
    {
        constexpr int kSplit = kStateSize - kShift; // 227
        constexpr int kLaneCount = static_cast<int>(kLanes);
        constexpr int kFirstLanesEnd = kSplit / kLaneCount * kLaneCount;
        constexpr int kSecondLanesEnd = kSplit + (kStateSize - 1 - kSplit) / kLaneCount * kLaneCount;
        for (int k = 0; k < kFirstLanesEnd; k += kLaneCount)
            TwistLanes(k, state_ + k + kShift);
        for (int k = kFirstLanesEnd; k < kSplit; ++k)
            state_[k] = Twist(state_[k], state_[k + 1], state_[k + kShift]);
        // The far words now come from this pass, at least kSplit places back.
        for (int k = kSplit; k < kSecondLanesEnd; k += kLaneCount)
            TwistLanes(k, state_ + k - kSplit);
        for (int k = kSecondLanesEnd; k < kStateSize - 1; ++k)
            state_[k] = Twist(state_[k], state_[k + 1], state_[k - kSplit]);
        state_[kStateSize - 1] = Twist(state_[kStateSize - 1], state_[0], state_[kShift - 1]);
        index_ = 0;
    }

    std::uint32_t state_[kStateSize] = {};
    int index_ = kNeverSeeded;
};

// word / (2^32 - 1) the way an 80-bit extended multiply forms it: the scale
// factor rounded to a 64-bit significand, the product rounded to 64 bits,
// then to the 53 bits of a double. Both roundings are to nearest even, and
// the double rounding is part of the result: a single correctly rounded
// quotient differs for some words.
//
// Integer emulation, for platforms whose long double is not the x87 format.
inline double ScaleWordEmulated(std::uint32_t word)
{
    if (word == 0)
        return 0.0;
    // 1 / (2^32 - 1) = 2^-32 (1 + 2^-32 + 2^-64 + ...); its 64-bit significand
    // 2^63 + 2^31 + 1 (the tail past bit 64 is just over half a unit, so it
    // rounds up), scaled by 2^-95.
    constexpr std::uint64_t kSignificand = (std::uint64_t{1} << 63) + (std::uint64_t{1} << 31) + 1;
    constexpr int kScaleExponent = -95;

    // The exact product, at most 96 bits, as high and low 64-bit halves.
    const std::uint64_t lowPart = static_cast<std::uint64_t>(word) * (kSignificand & 0xFFFFFFFFu);
    const std::uint64_t highPart = static_cast<std::uint64_t>(word) * (kSignificand >> 32);
    std::uint64_t lo = lowPart + (highPart << 32);
    std::uint64_t hi = (highPart >> 32) + (lo < lowPart ? 1 : 0);
    int exponent = kScaleExponent;

    // Round to 64 significant bits: shift the whole product into `lo`.
    if (hi != 0) {
        int dropped = 64 - std::countl_zero(hi);
        const std::uint64_t remainder = lo & ((std::uint64_t{1} << dropped) - 1);
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        std::uint64_t kept = (lo >> dropped) | (hi << (64 - dropped));
        exponent += dropped;
        if (remainder > half || (remainder == half && (kept & 1u))) {
            ++kept;
            if (kept == 0) { // carried out of 64 bits: 2^64
                kept = std::uint64_t{1} << 63;
                ++exponent;
            }
        }
        lo = kept;
    }

    // Round the (at most) 64-bit significand to 53 bits.
    const int bits = 64 - std::countl_zero(lo);
    if (bits > 53) {
        const int dropped = bits - 53;
        const std::uint64_t remainder = lo & ((std::uint64_t{1} << dropped) - 1);
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        std::uint64_t kept = lo >> dropped;
        if (remainder > half || (remainder == half && (kept & 1u)))
            ++kept; // may become 2^53, still exact in a double
        lo = kept;
        exponent += dropped;
    }
    // Exact: lo has at most 53 bits and 2^exponent is a normal double here.
    const double power = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + exponent) << 52);
    return static_cast<double>(lo) * power;
}

inline constexpr bool kHasExtendedLongDouble = std::numeric_limits<long double>::digits == 64;

// The same through the x87 80-bit type, where there is one.
inline double ScaleWordExtended(std::uint32_t word)
{
    constexpr long double kScale = 1.0L / 4294967295.0L;
    return static_cast<double>(static_cast<long double>(word) * kScale);
}

inline double ScaleWord(std::uint32_t word)
{
    if constexpr (kHasExtendedLongDouble)
        return ScaleWordExtended(word);
    else
        return ScaleWordEmulated(word);
}

} // namespace ls::detail
