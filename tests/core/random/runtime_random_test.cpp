#include "core/random/runtime_random.h"
#include "core/statistics/sequence_c.h"

#include "../../generator_position.h"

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
        if (!(ls::detail::ProcessRuntimeRandom() == ls::RuntimeRandomGenerator()))
            return false;
        for (const int expected : kFirstDraws) {
            const int drawn = ls::NextRuntimeRandom();
            if (drawn != expected) {
                std::fprintf(stderr, "drew %d, expected %d\n", drawn, expected);
                return false;
            }
        }
        return static_cast<bool>(IntegerGeneratorMovedOnBy(ls::RuntimeRandomGenerator(), std::size(kFirstDraws)));
    });
}

// The null sample's cells, row by row, take the draws in order (its
// observations are the draws times 5).
TEST(RuntimeRandom, NullDrawsFillRowByRow)
{
    ls::RuntimeRandomGenerator generator;
    int draws[9] = {};
    ls::NullDraws(generator, 3, draws);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(draws[k], kFirstDraws[k]) << "cell " << k;
}

TEST(RuntimeRandom, EveryDrawMovesTheGeneratorOnAndStaysInRange)
{
const ls::RuntimeRandomGenerator before = ls::detail::ProcessRuntimeRandom();
    for (int k = 0; k < 1000; ++k) {
        const int value = ls::NextRuntimeRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
    EXPECT_TRUE(IntegerGeneratorMovedOnBy(before, 1000u));
}

} // namespace
