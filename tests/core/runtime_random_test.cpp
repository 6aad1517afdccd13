/*
 * Checks the process-wide runtime generator, its draw counter and the null samples filled from it.
 * Tests that depend on the first draws run in a fresh process, because any earlier draw in this
 * one would shift the sequence; the range test works from a counter difference instead.
 */
#include "core/runtime_random.h"
#include "core/sequence_c.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The first draws of the generator from its fixed starting state.
constexpr int kFirstDraws[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212};

// Runs `check` in a freshly started copy of this test program, where the
// process-wide generator has not moved yet, and expects it to return true.
template <class Check>
void ExpectInFreshProcess(Check check)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(check() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(RuntimeRandom, StartsFromTheSameStateInEveryProcess)
{
    ExpectInFreshProcess([] {
        // The counter has to be read before the first draw, or it could not show that the process
        // started with none.
        if (ls::RuntimeRandomDraws() != 0)
            return false;
        for (const int expected : kFirstDraws) {
            const int drawn = ls::NextRuntimeRandom();
            if (drawn != expected) {
                std::fprintf(stderr, "drew %d, expected %d\n", drawn, expected);
                return false;
            }
        }
        return ls::RuntimeRandomDraws() == std::size(kFirstDraws);
    });
}

TEST(RuntimeRandom, NullSampleFillsRowByRowWithMultiplesOfFive)
{
    ExpectInFreshProcess([] {
        ls::LatinSquareSample sample;
        ls::NullSample(3, sample);
        if (sample.n != 3)
            return false;
        // The index k advances with the inner loop over columns, so cell (2, 1) must hold the
        // fourth draw, 17515 * 5 = 87575.
        int k = 0;
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                if (sample.y(i, j) != kFirstDraws[k++] * 5.0) {
                    std::fprintf(stderr, "y(%d, %d) = %g\n", i, j, sample.y(i, j));
                    return false;
                }
        return true;
    });
}

TEST(RuntimeRandom, EveryDrawIsCountedAndStaysInRange)
{
    const auto before = ls::RuntimeRandomDraws();
    for (int k = 0; k < 1000; ++k) {
        const int value = ls::NextRuntimeRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
    EXPECT_EQ(ls::RuntimeRandomDraws() - before, 1000u);

    ls::LatinSquareSample sample(5);
    ls::NullSample(5, sample);
    // A 5 x 5 null sample takes one draw per cell, so the count rises by 25, from 1000 to 1025.
    EXPECT_EQ(ls::RuntimeRandomDraws() - before, 1025u);
}

} // namespace
