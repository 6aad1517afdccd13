/*
 * Checks the letters LetterGroups hands out: two treatments share a letter exactly when their pair
 * does not differ. Pairs builds the complete set of comparisons by hand, so no Tukey test runs and
 * the expected letters follow from the means and the listed pairs alone.
 */
#include "core/summary/letter_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tukey pairs over `means` where exactly the listed pairs differ.
std::vector<ls::TukeyComparison> Pairs(int n, const std::vector<std::pair<int, int>>& differing)
{
    std::vector<ls::TukeyComparison> pairs;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) {
            ls::TukeyComparison c;
            c.a = a;
            c.b = b;
            c.pAdjusted = 0.5;
            // A listed pair counts in either order: {2, 1} in the chain case marks a = 1, b = 2.
            // The values 0.001 and 0.5 lie on either side of the 0.05 the tests pass.
            for (const auto& [x, y] : differing)
                if ((x == a && y == b) || (x == b && y == a))
                    c.pAdjusted = 0.001;
            pairs.push_back(c);
        }
    return pairs;
}

TEST(LetterGroups, LettersFollowTheMeansDownward)
{
    const struct {
        const char* name;
        // Indexed by treatment, not by rank, as groups is: 1, 3, 2 gives c, a, b.
        std::vector<double> means;
        std::vector<std::pair<int, int>> differing;
        std::vector<std::string> groups;
    } cases[] = {
        {"none differ", {3, 1, 2}, {}, {"a", "a", "a"}},
        {"all differ, largest first", {1, 3, 2}, {{1, 2}, {1, 3}, {2, 3}}, {"c", "a", "b"}},
        {"the ends differ", {10, 9, 8, 7}, {{1, 4}}, {"a", "ab", "ab", "b"}},
        {"a chain", {7, 10, 8, 9, 6}, {{2, 1}, {2, 5}, {2, 3}, {4, 5}, {3, 5}},
         {"bc", "a", "b", "ab", "c"}},
        // Groups that are not runs of neighbouring means (unequal errors).
        {"not a run", {4, 3, 2, 1}, {{1, 3}, {2, 4}, {2, 3}}, {"ab", "a", "c", "bc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.means.size());
        EXPECT_EQ(ls::LetterGroups(c.means, Pairs(n, c.differing), 0.05), c.groups);
    }
}

// Beyond 52 letters the letters repeat with a number: 60 treatments all
// different, the largest first.
TEST(LetterGroups, ManyGroups)
{
    const int n = 60;
    std::vector<double> means;
    std::vector<std::pair<int, int>> all;
    for (int t = 1; t <= n; ++t) {
        // Falling means make index and letter rank agree: 59 - 52 = 7 letters past a gives h2.
        means.push_back(-t);
        for (int u = t + 1; u <= n; ++u)
            all.emplace_back(t, u);
    }
    const std::vector<std::string> groups = ls::LetterGroups(means, Pairs(n, all), 0.05);
    EXPECT_EQ(groups[0], "a");
    EXPECT_EQ(groups[51], "Z");
    EXPECT_EQ(groups[52], "a2");
    EXPECT_EQ(groups[59], "h2");
}

} // namespace
