/*
 * Checks the Tukey comparison of treatment means at three levels: complete analyses of four
 * squares against R, the response of the results to alpha, and the studentized range functions on
 * their own. In the complete analyses, observations and layout go through ComputeAnova, whose
 * treatment means, error mean square and error degrees of freedom feed TukeyHsd. Expected pairs
 * are stored in the order TukeyHsd has to return them, so results are matched by index. The tests
 * share no changing state and can run in any order.
 */
#include "core/statistics/anova.h"
#include "core/statistics/tukey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <vector>

namespace {

using Rows = std::vector<std::vector<double>>;
using Layout = std::vector<std::vector<int>>;

// One pair, with a below b. Both bounds lie one half-width from the difference, and that
// half-width is common to a whole square because each treatment has n plots: for pair 1-2 of the 3
// x 3 case, -0.4167 - 10.3671 = -10.7838 and -0.4167 + 10.3671 = 9.9504.
struct Expected {
    int a, b;
    double difference, lower, upper, pAdjusted;
};

// The size n is read from the number of rows, so each row needs n values, and expected needs n(n -
// 1)/2 entries: 3, 6, 10 and 15 for the sizes used here.
struct Square {
    const char* name;
    Rows rows;
    Layout layout; // empty: the cyclic square
    std::vector<Expected> expected;
};

// Figures from R 4.2: TukeyHSD(aov(respuesta ~ factor(fila) + factor(columna)
// + factor(tratamiento)), "factor(tratamiento)"), 95 % intervals. R lists
// pair "b-a" as mean_b - mean_a; here the signs are turned to mean_a - mean_b.
const std::vector<Square>& Squares()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. In the first square treatment 1 has plots 12.5, 10.5 and 12 (mean 11.6667) and
    // treatment 2 has 13, 9.75 and 13.5 (mean 12.0833), hence -0.4167. The error mean square is
    // 4.6458 on 2 degrees of freedom, and the half-width is 8.331 * sqrt(4.6458 / 3) = 10.367.
    static const std::vector<Square> squares = {
        {"n3 cyclic",
         {{12.5, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}},
         {},
         {{1, 2, -0.41666666666666607, -10.783759421539463, 9.9504260882061306, 0.97002901544948805},
          {1, 3, -1.8333333333333339, -12.200426088206131, 8.5337594215394628, 0.62632038990825634},
          {2, 3, -1.4166666666666679, -11.783759421539465, 8.9504260882061288, 0.73716815538352232}}},
        {"n4 not cyclic",
         {{10.2, 11.5, 9.8, 12.1}, {13.4, 10.9, 11.7, 10.3}, {9.6, 12.8, 13.9, 11.2}, {11.1, 10.4, 12.6, 14.3}},
         {{1, 2, 3, 4}, {2, 1, 4, 3}, {3, 4, 1, 2}, {4, 3, 2, 1}},
         {{1, 2, 0.15000000000000213, -3.3497257193995016, 3.6497257193995059, 0.99870305912224566},
          {1, 3, 2.3000000000000025, -1.1997257193995012, 5.7997257193995058, 0.20598706271112999},
          {1, 4, 0.40000000000000213, -3.0997257193995016, 3.8997257193995059, 0.97715764077340772},
          {2, 3, 2.1500000000000004, -1.3497257193995034, 5.6497257193995036, 0.24571556148298079},
          {2, 4, 0.25, -3.2497257193995037, 3.7497257193995037, 0.99412492928939478},
          {3, 4, -1.9000000000000004, -5.3997257193995036, 1.5997257193995034, 0.3272533508544786}}},
        {"n5 not cyclic",
         {{10, 14, 19, 12, 25}, {16, 11, 13, 24, 18}, {13, 23, 11, 17, 15}, {22, 17, 15, 10, 13},
          {18, 12, 24, 14, 11}},
         {{1, 3, 5, 2, 4}, {4, 1, 3, 5, 2}, {2, 5, 1, 4, 3}, {5, 4, 2, 3, 1}, {3, 2, 4, 1, 5}},
         {{1, 2, -2.1999999999999993, -11.377738724382953, 6.9777387243829541, 0.93617195730518554},
          {1, 3, -2.1999999999999993, -11.377738724382953, 6.9777387243829541, 0.93617195730518554},
          {1, 4, -7.9999999999999982, -17.177738724382952, 1.1777387243829551, 0.099089547982067594},
          {1, 5, -8.0000000000000018, -17.177738724382955, 1.1777387243829516, 0.099089547982067372},
          {2, 3, 0, -9.1777387243829534, 9.1777387243829534, 1},
          {2, 4, -5.7999999999999989, -14.977738724382952, 3.3777387243829544, 0.31597842377721175},
          {2, 5, -5.8000000000000025, -14.977738724382956, 3.3777387243829509, 0.31597842377721108},
          {3, 4, -5.7999999999999989, -14.977738724382952, 3.3777387243829544, 0.31597842377721175},
          {3, 5, -5.8000000000000025, -14.977738724382956, 3.3777387243829509, 0.31597842377721108},
          {4, 5, 0, -9.1777387243829569, 9.1777387243829498, 1}}},
        {"n6 cyclic",
         {{23, 31, 28, 35, 26, 30}, {29, 25, 34, 27, 32, 24}, {33, 28, 26, 31, 25, 36}, {27, 34, 30, 24, 29, 28},
          {31, 26, 35, 29, 33, 27}, {25, 30, 27, 32, 28, 34}},
         {},
         {{1, 2, -3.3333333333333357, -11.074183438025461, 4.4075167713587904, 0.75270206601733358},
          {1, 3, -3, -10.740850104692125, 4.7408501046921261, 0.82304213411510307},
          {1, 4, -3, -10.740850104692125, 4.7408501046921261, 0.82304213411510307},
          {1, 5, -2.8333333333333321, -10.574183438025457, 4.9075167713587939, 0.8542956472644756},
          {1, 6, -2.1666666666666679, -9.9075167713587931, 5.5741834380254582, 0.94705736411431329},
          {2, 3, 0.3333333333333357, -7.4075167713587904, 8.0741834380254609, 0.99999250979519394},
          {2, 4, 0.3333333333333357, -7.4075167713587904, 8.0741834380254609, 0.99999250979519394},
          {2, 5, 0.50000000000000355, -7.2408501046921225, 8.2408501046921288, 0.99994401472079697},
          {2, 6, 1.1666666666666679, -6.5741834380254582, 8.9075167713587931, 0.99658194603521366},
          {3, 4, 0, -7.7408501046921261, 7.7408501046921261, 1},
          {3, 5, 0.16666666666666785, -7.5741834380254582, 7.9075167713587939, 0.99999976369077892},
          {3, 6, 0.83333333333333215, -6.9075167713587939, 8.5741834380254573, 0.99931534727049298},
          {4, 5, 0.16666666666666785, -7.5741834380254582, 7.9075167713587939, 0.99999976369077892},
          {4, 6, 0.83333333333333215, -6.9075167713587939, 8.5741834380254573, 0.99931534727049298},
          {5, 6, 0.6666666666666643, -7.0741834380254618, 8.4075167713587895, 0.99976922956480441}}},
    };
    return squares;
}

TEST(TukeyHsd, AgreesWithRsTukeyHsdOnSquaresOfSizeThreeToSix)
{
    for (const Square& square : Squares()) {
        SCOPED_TRACE(square.name);
        const int n = static_cast<int>(square.rows.size());
        // An explicit layout must be one that FromRows turns into a layout, because its result is
        // dereferenced at once.
        const ls::TreatmentLayout layout =
            square.layout.empty() ? ls::TreatmentLayout::Cyclic(n) : *ls::TreatmentLayout::FromRows(square.layout).layout;
        const ls::AnovaTable anova = ls::ComputeAnova(ls::SampleFromRows(square.rows), layout);
        const auto pairs = ls::TukeyHsd(anova.treatmentMeans, n, anova.msError, anova.errorDf, 0.05);
        // Fatal on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(pairs.size(), square.expected.size());
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const Expected& e = square.expected[k];
            SCOPED_TRACE(std::to_string(e.a) + "-" + std::to_string(e.b));
            EXPECT_EQ(pairs[k].a, e.a);
            EXPECT_EQ(pairs[k].b, e.b);
            // The tolerance is absolute because some differences are exactly 0, as for pairs 2-3
            // and 4-5 of the 5 x 5 square, where a relative one would leave no room for rounding.
            EXPECT_NEAR(pairs[k].difference, e.difference, 1e-6);
            EXPECT_NEAR(pairs[k].lower, e.lower, 1e-6);
            EXPECT_NEAR(pairs[k].upper, e.upper, 1e-6);
            EXPECT_NEAR(pairs[k].pAdjusted, e.pAdjusted, 1e-6);
        }
    }
}

// A wider confidence gives a wider interval about the same difference; the
// adjusted p-values do not depend on alpha.
TEST(TukeyHsd, IntervalWidensWithConfidenceAndPValuesIgnoreAlpha)
{
    // Four means with 6 error degrees of freedom, (4 - 1)(4 - 2), as in a 4 x 4 square. At alpha
    // 0.05 the half-width is 4.8956 * sqrt(1.5 / 4), about 3.0.
    const std::vector<double> means = {10.0, 12.5, 11.0, 14.0};
    const auto at95 = ls::TukeyHsd(means, 4, 1.5, 6, 0.05);
    const auto at99 = ls::TukeyHsd(means, 4, 1.5, 6, 0.01);
    for (std::size_t k = 0; k < at95.size(); ++k) {
        EXPECT_LT(at99[k].lower, at95[k].lower);
        EXPECT_GT(at99[k].upper, at95[k].upper);
        EXPECT_DOUBLE_EQ(at99[k].pAdjusted, at95[k].pAdjusted);
    }
    // R: ptukey(3, 4, 6, lower.tail = FALSE).
    EXPECT_NEAR(ls::StudentizedRangeUpperTail(3.0, 4, 6), 0.24726404502304566, 1e-9);
}

// Where R's qtukey settles, the quantile is its figure; where it fails (NaN,
// and a complaint printed on standard output: at 17 means and more for
// alpha of 0.66 to 0.99) the quantile is still the root of P(Q <= q) = p.
TEST(StudentizedRangeQuantile, IsRsFigureOrTheRootWhereRFails)
{
    // The degrees of freedom are those of a Latin square with that many treatments, (n - 1)(n -
    // 2): 12 means give 11 * 10 = 110. Here p is the lower-tail probability, 1 - alpha, so 0.34
    // stands for alpha 0.66.
    const struct {
        double p;
        int means;
        double df;
        double r; // qtukey(p, means, df), or NaN where it failed
    } cases[] = {
        {0.95, 4, 6, 4.8955991840574935},
        {0.64, 12, 110, 3.5153001905808687},
        {0.47, 26, 600, 3.8659870765620625},
        {0.99, 20, 342, 5.7084055309157984},
        {0.34, 20, 342, NAN},
        {0.24, 17, 240, NAN},
        {0.01, 30, 812, NAN},
        {0.5, 100, 9702, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p) + ", " + std::to_string(c.means) + " means");
        const double q = ls::StudentizedRangeQuantile(c.p, c.means, c.df);
        ASSERT_TRUE(std::isfinite(q));
        if (std::isnan(c.r)) {
            // With no figure to compare against, the quantile is put back through the upper tail,
            // which must return the p it came from. This relies on StudentizedRangeUpperTail,
            // which the previous test ties to R at one point.
            EXPECT_NEAR(1.0 - ls::StudentizedRangeUpperTail(q, c.means, c.df), c.p, 1e-12);
        } else {
            // Equal to within four units in the last place, so even a slightly different stopping
            // point of the root search can fail here.
            EXPECT_DOUBLE_EQ(q, c.r);
        }
    }
    // The quantile grows without limit as p approaches 1, so there is no finite answer and NaN is
    // expected, as it is for NaN degrees of freedom.
    EXPECT_TRUE(std::isnan(ls::StudentizedRangeQuantile(1.0, 4, 6)));
    EXPECT_TRUE(std::isnan(ls::StudentizedRangeQuantile(0.5, 4, std::nan(""))));
}

} // namespace
