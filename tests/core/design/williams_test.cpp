#include "core/design/williams.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace ls {
namespace {

// How often each ordered pair of different treatments stands as (previous,
// next) in a subject's sequence over the periods, over every subject.
std::map<std::pair<int, int>, int> CarryOverPairs(const std::vector<TreatmentLayout>& squares)
{
    std::map<std::pair<int, int>, int> count;
    for (const TreatmentLayout& square : squares) {
        const int n = square.Size();
        for (int subject = 1; subject <= n; ++subject)
            for (int period = 2; period <= n; ++period)
                ++count[{square.At(period - 1, subject), square.At(period, subject)}];
    }
    return count;
}

void ExpectBalanced(const std::vector<TreatmentLayout>& squares, int n, int repetitions, const std::string& what)
{
    // Each square is a Latin square (TreatmentLayout checks it): every
    // treatment once in each period and once for each subject.
    for (const TreatmentLayout& square : squares)
        ASSERT_EQ(square.Size(), n) << what;
    const std::map<std::pair<int, int>, int> pairs = CarryOverPairs(squares);
    // n (n - 1) ordered pairs, each equally often: once per square of an
    // even design, twice per pair of squares of an odd one (its 2n subjects).
    EXPECT_EQ(static_cast<int>(pairs.size()), n * (n - 1)) << what;
    for (const auto& [pair, count] : pairs) {
        EXPECT_NE(pair.first, pair.second) << what;
        EXPECT_EQ(count, repetitions) << what << ": " << pair.first << " then " << pair.second;
    }
}

TEST(Williams, EveryTreatmentFollowsEveryOtherEquallyOften)
{
    for (int n = 3; n <= 12; ++n) {
        const std::vector<TreatmentLayout> squares = WilliamsSquares(n);
        ASSERT_EQ(static_cast<int>(squares.size()), WilliamsSquareCount(n)) << n;
        ExpectBalanced(squares, n, WilliamsSquareCount(n), "n = " + std::to_string(n));
        // The first subject's sequence: 1, 2, n, 3, n - 1, ...
        EXPECT_EQ(squares[0].At(1, 1), 1);
        EXPECT_EQ(squares[0].At(2, 1), 2);
        EXPECT_EQ(squares[0].At(3, 1), n);
        if (n >= 4) {
            EXPECT_EQ(squares[0].At(4, 1), 3);
        }

        // Randomized and repeated: still balanced, periods kept in order.
        DesignGenerator generator(17u + static_cast<unsigned>(n));
        const int squaresWanted = 2 * WilliamsSquareCount(n);
        const std::vector<TreatmentLayout> design = RandomWilliamsDesign(n, squaresWanted, generator);
        ASSERT_EQ(static_cast<int>(design.size()), squaresWanted);
        ExpectBalanced(design, n, 2 * WilliamsSquareCount(n), "randomized n = " + std::to_string(n));
    }
}

TEST(Williams, SameSeedSameDesignAndOddSizesComeInPairs)
{
    DesignGenerator a(99), b(99), c(100);
    const std::vector<TreatmentLayout> first = RandomWilliamsDesign(5, 4, a);
    EXPECT_EQ(first, RandomWilliamsDesign(5, 4, b));
    EXPECT_NE(first, RandomWilliamsDesign(5, 4, c));
    DesignGenerator d(1);
    EXPECT_THROW(RandomWilliamsDesign(5, 3, d), std::invalid_argument);
    EXPECT_NO_THROW(RandomWilliamsDesign(4, 3, d));
    // The labels and the subjects are drawn: a drawn design is not always
    // the plain one.
    bool differs = false;
    for (std::uint64_t seed = 0; seed < 5 && !differs; ++seed) {
        DesignGenerator g(seed);
        differs = RandomWilliamsDesign(6, 1, g).front() != WilliamsSquares(6).front();
    }
    EXPECT_TRUE(differs);
}

} // namespace
} // namespace ls
