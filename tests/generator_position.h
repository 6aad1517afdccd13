#pragma once

// Where the process-wide generators stand, for tests that check how many
// values a piece of the program drew: two generators stand at the same
// place when their next words agree over two regenerations, which read every
// bit of the state.

#include "core/random/mersenne_twister.h"
#include "core/random/runtime_random.h"
#include "core/random/uniform_detail.h"

#include <gtest/gtest.h>

#include <cstdint>

inline bool SameFuture(ls::detail::MersenneTwister69069 a, ls::detail::MersenneTwister69069 b)
{
    for (int k = 0; k < 1300; ++k)
        if (a.NextWord() != b.NextWord())
            return false;
    return true;
}

// The process's generator stands exactly `count` words after `before`.
inline ::testing::AssertionResult MovedOnBy(const ls::detail::MersenneTwister69069& before, std::uint64_t count)
{
    ls::detail::MersenneTwister69069 expected = before;
    expected.Discard(count);
    if (SameFuture(expected, ls::detail::UniformGenerator()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the uniform generator did not move on by exactly " << count << " words";
}

// Nothing has drawn from the process's generator yet.
inline bool NeverDrawn()
{
    return SameFuture(ls::detail::UniformGenerator(), ls::detail::MersenneTwister69069());
}

// The same for the process's integer generator.
inline ::testing::AssertionResult IntegerGeneratorMovedOnBy(ls::RuntimeRandomGenerator before, std::uint64_t count)
{
    for (std::uint64_t k = 0; k < count; ++k)
        before.Next();
    if (before == ls::detail::ProcessRuntimeRandom())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the integer generator did not move on by exactly " << count << " values";
}
