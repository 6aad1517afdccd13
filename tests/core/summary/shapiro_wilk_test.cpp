/*
 * Compares ShapiroWilk's W and p-value with R's over generated samples, a few small hand-written
 * ones and inputs where the test has no result. Sample builds the generated data from a shape and
 * a size without a random generator, so a case needs to store just those two and the expected
 * figures. The Normal shape also goes through the library's own NormalQuantile, so an error there
 * would show up here as well.
 */
#include "core/statistics/distributions.h"
#include "core/summary/shapiro_wilk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

enum class Shape { Uniform, Square, Ties, Normal };

// A spread of values in (0, 1) that R and C++ form alike: the fractional
// parts of k times the plastic number's reciprocal.
std::vector<double> Sample(Shape shape, int n)
{
    std::vector<double> x;
    for (int k = 1; k <= n; ++k) {
        // For k = 1 the fractional part is 0.7549, for k = 2 it is 0.5098. A shorter sample is a
        // prefix of a longer one of the same shape.
        const double v = k * 0.7548776662466927;
        const double u = v - std::floor(v);
        // Square crowds the values towards 0 and so skews them. Ties leaves at most the eleven
        // values 0 to 10, so a sample of 15 must repeat some.
        switch (shape) {
        case Shape::Uniform: x.push_back(u); break;
        case Shape::Square: x.push_back(u * u); break;
        case Shape::Ties: x.push_back(std::round(10 * u)); break;
        case Shape::Normal: x.push_back(ls::NormalQuantile(u)); break;
        }
    }
    return x;
}

struct Case {
    Shape shape;
    int n;
    double w, p;
};

// R 4.2's shapiro.test on the same samples: every branch of the p-value
// (n = 3, 4..11, 12..5000), ties, W near 1 and p-values down to 1e-37.
TEST(ShapiroWilk, AgreesWithR)
{
    const Case cases[] = {
        {Shape::Uniform, 3, 1, 0.99999999999999334},
        {Shape::Uniform, 4, 0.9929120068006192, 0.97187705762089727},
        {Shape::Uniform, 5, 0.91459176424132216, 0.49566942569849215},
        {Shape::Uniform, 6, 0.92075811746753011, 0.51083789325184303},
        {Shape::Uniform, 7, 0.93824173250451859, 0.62293768953474427},
        {Shape::Uniform, 11, 0.91806173244046529, 0.30282581929081831},
        {Shape::Uniform, 12, 0.9074138528602379, 0.19764634505950707},
        {Shape::Uniform, 20, 0.91554776924711545, 0.08136769392947979},
        {Shape::Uniform, 100, 0.95463039288296647, 0.0016963421328419978},
        {Shape::Uniform, 1000, 0.95465086953233702, 5.0101976186720412e-17},
        {Shape::Uniform, 5000, 0.95492442257321919, 9.5414512897425699e-37},
        {Shape::Square, 10, 0.87475672729932197, 0.11353239828418885},
        {Shape::Square, 30, 0.88454617422853365, 0.0035914095143286897},
        {Shape::Square, 200, 0.89490632744246257, 1.2052551481429418e-10},
        {Shape::Ties, 15, 0.90134131526624273, 0.099772611650233475},
        {Shape::Ties, 40, 0.93445971369264202, 0.02257582988790258},
        {Shape::Normal, 25, 0.94666694409820484, 0.2106610459025888},
        {Shape::Normal, 500, 0.99974510571488751, 0.99999999823421892},
        {Shape::Normal, 4999, 0.99996209621741794, 0.99999999882940149},
    };
    for (const Case& c : cases) {
        // The shape prints as its position in the enum, 0 for Uniform to 3 for Normal.
        SCOPED_TRACE("n = " + std::to_string(c.n) + ", shape " + std::to_string(static_cast<int>(c.shape)));
        const ls::ShapiroWilkResult r = ls::ShapiroWilk(Sample(c.shape, c.n));
        // The margins are relative because p spans many magnitudes: a fixed 1e-5 would accept 0 in
        // place of 9.5e-37.
        EXPECT_NEAR(r.w, c.w, 1e-5 * c.w);
        EXPECT_NEAR(r.pValue, c.p, 1e-5 * c.p);
    }
}

TEST(ShapiroWilk, SmallSamplesAgreeWithR)
{
    const struct {
        std::vector<double> x;
        double w, p;
    } cases[] = {
        {{1, 2, 4}, 0.96428571428571419, 0.6368868450289632},
        {{4, 1, 2}, 0.96428571428571419, 0.6368868450289632}, // order does not matter
        {{1, 1, 2}, 0.75, 0},                                 // the least W of three values
        {{1, 2, 3, 4, 100}, 0.57730675754714555, 0.00030538884638402615},
        {{5, 5, 5, 5, 6}, 0.55218168308690352, 0.00013097817585188087},
    };
    for (const auto& c : cases) {
        const ls::ShapiroWilkResult r = ls::ShapiroWilk(c.x);
        EXPECT_NEAR(r.w, c.w, 1e-5 * c.w);
        // The added 1e-12 is for {1, 1, 2}, whose expected p is 0 and would leave no margin. For
        // three values p is 6/pi * (asin(sqrt(W)) - pi/3), which reaches 0 at W = 0.75.
        EXPECT_NEAR(r.pValue, c.p, 1e-5 * c.p + 1e-12);
    }
}

// R refuses these; the test is undefined there.
TEST(ShapiroWilk, UndefinedOutsideItsRange)
{
    // Too few values, nine equal ones with no spread to divide by, and one more than the upper
    // limit of 5000. The sizes differ, so the printed size tells which sample failed.
    for (const std::vector<double>& x :
         {std::vector<double>{1, 2}, std::vector<double>(9, 3.5), Sample(Shape::Uniform, 5001)}) {
        const ls::ShapiroWilkResult r = ls::ShapiroWilk(x);
        EXPECT_TRUE(std::isnan(r.w)) << x.size();
        EXPECT_TRUE(std::isnan(r.pValue)) << x.size();
    }
}

} // namespace
