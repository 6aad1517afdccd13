#pragma once

// Where a generator stands, for tests that check how many values a piece of
// the program drew: two generators stand at the same place when their next
// words agree over two regenerations, which read every bit of the state.

#include "core/random/mersenne_twister.h"
#include "core/random/runtime_random.h"

#include <gtest/gtest.h>

#include <cstdint>

inline bool SameFuture(ls::detail::MersenneTwister69069 a, ls::detail::MersenneTwister69069 b)
{
    for (int k = 0; k < 1300; ++k)
        if (a.NextWord() != b.NextWord())
            return false;
    return true;
}

// `after` stands exactly `count` words after `before`.
inline ::testing::AssertionResult MovedOnBy(const ls::detail::MersenneTwister69069& before,
                                            const ls::detail::MersenneTwister69069& after, std::uint64_t count)
{
    ls::detail::MersenneTwister69069 expected = before;
    expected.Discard(count);
    if (SameFuture(expected, after))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the uniform generator did not move on by exactly " << count << " words";
}

// Nothing has drawn from `generator` yet.
inline bool NeverDrawn(const ls::detail::MersenneTwister69069& generator)
{
    return SameFuture(generator, ls::detail::MersenneTwister69069());
}

// The same for the integer generator.
inline ::testing::AssertionResult IntegerGeneratorMovedOnBy(ls::RuntimeRandomGenerator before,
                                                            const ls::RuntimeRandomGenerator& after,
                                                            std::uint64_t count)
{
    for (std::uint64_t k = 0; k < count; ++k)
        before.Next();
    if (before == after)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the integer generator did not move on by exactly " << count << " values";
}
