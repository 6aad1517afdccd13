/*
 * Checks that TreatmentOf(i, j, n) gives the cyclic Latin square for sizes 3 to 6, first by its
 * corners, symmetry and lines and then against a 4 x 4 table written out in full.
 */
#include "core/square/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

TEST(TreatmentOf, CyclicLayout)
{
    for (int n = 3; n <= 6; ++n) {
        EXPECT_EQ(ls::TreatmentOf(1, 1, n), 1);
        EXPECT_EQ(ls::TreatmentOf(1, n, n), n);
        EXPECT_EQ(ls::TreatmentOf(2, n, n), 1);
        for (int i = 1; i <= n; ++i) {
            std::vector<int> inRow, inColumn;
            for (int j = 1; j <= n; ++j) {
                // In a cyclic square the treatment depends on i + j alone, so swapping the indexes
                // changes nothing.
                EXPECT_EQ(ls::TreatmentOf(i, j, n), ls::TreatmentOf(j, i, n)) << i << "," << j << " n=" << n;
                inRow.push_back(ls::TreatmentOf(i, j, n));
                inColumn.push_back(ls::TreatmentOf(j, i, n));
            }
            std::sort(inRow.begin(), inRow.end());
            std::sort(inColumn.begin(), inColumn.end());
            // Comparing the sorted line with 1..n rules out repeated, absent and out-of-range
            // treatments together.
            std::vector<int> all(n);
            std::iota(all.begin(), all.end(), 1);
            EXPECT_EQ(inRow, all) << "row " << i << " n=" << n;
            EXPECT_EQ(inColumn, all) << "column " << i << " n=" << n;
        }
    }
    const int fourByFour[4][4] = {{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 4, 1, 2}, {4, 1, 2, 3}};
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(ls::TreatmentOf(i, j, 4), fourByFour[i - 1][j - 1]);
}

} // namespace
