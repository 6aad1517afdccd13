/*
 * Checks the lines PowerCsvLines makes of power rows, with their column order and number format.
 */
#include "core/power/power_csv.h"

#include <gtest/gtest.h>

namespace ls {
namespace {

TEST(PowerCsvLines, HeaderThenDifferenceAndThePowersOfZimmermanBennettCAndM)
{
    EXPECT_EQ(PowerCsvLines({}), std::vector<std::string>{"diferencia,zimmerman,bennett,c,m"});

    const double summed = 0.05 + 0.05 + 0.05; // 0.15000000000000002, as the study sums it
    // Fields are stored as C, M, B, Z but printed as Z, B, C, M: the first row's 0.048 moves from
    // second place to fourth.
    const std::vector<PowerRow> rows = {
        //  dif     pC     pM     pB     pZ
        {0.0, 0.048, 0.058, 0.022, 0.0},
        {summed, 0.25, 0.5, 0.125, 1.0 / 3.0},
        {1.0, 1.0, 0.999, 0.5, 1.0},
    };
    // Fifteen significant digits hide the summing error, and a third keeps fifteen threes.
    EXPECT_EQ(PowerCsvLines(rows), (std::vector<std::string>{
                                       "diferencia,zimmerman,bennett,c,m",
                                       "0,0,0.022,0.048,0.058",
                                       "0.15,0.333333333333333,0.125,0.25,0.5",
                                       "1,1,0.5,1,0.999",
                                   }));
}

} // namespace
} // namespace ls
