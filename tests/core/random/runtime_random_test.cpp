#include "core/random/runtime_random.h"
#include "core/statistics/sequence_c.h"

#include "../../generator_position.h"

#include <gtest/gtest.h>


namespace {

// The first draws of the generator from its fixed starting state.
constexpr int kFirstDraws[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212};

TEST(RuntimeRandom, ANewGeneratorStartsFromTheSameState)
{
    ls::RuntimeRandomGenerator generator;
    EXPECT_TRUE(generator == ls::RuntimeRandomGenerator());
    for (const int expected : kFirstDraws)
        EXPECT_EQ(generator.Next(), expected);
    EXPECT_TRUE(IntegerGeneratorMovedOnBy(ls::RuntimeRandomGenerator(), generator, std::size(kFirstDraws)));
    EXPECT_FALSE(generator == ls::RuntimeRandomGenerator());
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
    ls::RuntimeRandomGenerator generator;
    for (int k = 0; k < 1000; ++k) {
        const int value = generator.Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
    EXPECT_TRUE(IntegerGeneratorMovedOnBy(ls::RuntimeRandomGenerator(), generator, 1000u));
}

} // namespace
