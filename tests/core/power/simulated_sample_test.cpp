/*
 * Checks that a simulated Latin square takes one uniform draw per cell, row by row, and adds to it
 * the cell's treatment number times the shift. The expected draws come from running the same
 * generator by hand, then putting it back to a saved copy before the sample is made. An empty
 * sample and a bad distribution code are tried as well.
 */
#include "core/power/simulated_sample.h"

#include "../../generator_position.h"

#include <gtest/gtest.h>

namespace {

TEST(SimulatedSample, RowByRowWithTreatmentShifts)
{
    // Treatment of each cell of the 3 x 3 cyclic square, row by row.
    const int treatment[3][3] = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}};
    for (const double dif : {0.0, 0.05}) {
        ls::UniformGenerator generator;
        generator.Seed(77);
        const ls::UniformGenerator before = generator;
        double u[9];
        for (double& value : u)
            value = ls::NextUniform(generator);

        // Without this rewind the sample would use draws 10 to 18 and not those held in u.
        generator = before;
        ls::LatinSquareSample sample(3);
        ls::SimulatedSample(generator, 3, dif, ls::kUniformData, sample);
        EXPECT_TRUE(MovedOnBy(before, generator, 9));
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                EXPECT_EQ(sample.y(i, j), u[(i - 1) * 3 + (j - 1)] + treatment[i - 1][j - 1] * dif)
                    << "dif " << dif << " cell " << i << "," << j;
    }
    EXPECT_EQ(3 * 0.05, 0.15000000000000002); // the shift of treatment 3 is the product, not 0.15
}

TEST(SimulatedSample, FillsAnEmptySample)
{
    ls::UniformGenerator generator;
    ls::LatinSquareSample sample;
    ls::SimulatedSample(generator, 4, 0.1, ls::kTriangularData, sample);
    EXPECT_EQ(sample.n, 4);
    // Triangular values are 1 - sqrt(u), at least 0, so each cell is bounded below by its shift.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            EXPECT_GE(sample.y(i, j), ls::TreatmentOf(i, j, 4) * 0.1);
}

TEST(SimulatedSampleDeathTest, BadDistributionCodeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ls::UniformGenerator generator;
    ls::LatinSquareSample sample(3);
    EXPECT_EXIT(ls::SimulatedSample(generator, 3, 0.0, 7, sample), ::testing::ExitedWithCode(1),
                "Ortomalla: Error Fatal");
}

} // namespace
