#include "core/pipeline/comparison_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ls {
namespace {

// The analysis of variance of a 6 x 6 whose treatment means spread enough
// for every method to split them into overlapping groups at some level.
TestEvidence SixTreatments(double alpha)
{
    TestEvidence e;
    e.test = TestKind::Anova;
    e.n = 6;
    e.alpha = alpha;
    e.anova.treatmentMeans = {10.0, 10.9, 11.6, 12.1, 13.4, 14.0};
    for (const double m : e.anova.treatmentMeans)
        e.anova.treatmentDeviations.push_back(m - 12.0);
    e.anova.msError = 1.1;
    e.anova.errorDf = 20;
    return e;
}

bool ShareALetter(const std::string& x, const std::string& y)
{
    // Letters are a..z then A..Z here (six treatments need few).
    for (const char c : x)
        if (y.find(c) != std::string::npos)
            return true;
    return false;
}

// Two treatments share a letter exactly when the method does not tell them
// apart, for every pairwise method and level.
TEST(ComparisonRequest, LettersAgreeWithThePairsEachMethodJudges)
{
    for (const ComparisonMethod method :
         {ComparisonMethod::Tukey, ComparisonMethod::Lsd, ComparisonMethod::Bonferroni, ComparisonMethod::Holm,
          ComparisonMethod::Scheffe, ComparisonMethod::Duncan, ComparisonMethod::Snk}) {
        for (const double alpha : {0.01, 0.05, 0.10}) {
            ComparisonOptions options;
            options.method = method;
            const ComparisonOutcome out = RunComparisons(options, SixTreatments(alpha), {}, '.');
            ASSERT_EQ(out.letters.size(), 6u);
            int differing = 0;
            for (const PairComparison& pair : out.set->pairs) {
                EXPECT_EQ(ShareALetter(out.letters[pair.a - 1], out.letters[pair.b - 1]), !pair.differs)
                    << ComparisonMethodName(method) << " at " << alpha << ": " << pair.a << "-" << pair.b;
                differing += pair.differs;
            }
            // The fixture is not trivial: some pairs differ, some do not.
            EXPECT_GT(differing, 0) << ComparisonMethodName(method) << " " << alpha;
            EXPECT_LT(differing, 15) << ComparisonMethodName(method) << " " << alpha;
        }
    }
}

TEST(ComparisonRequest, OptionsAreCheckedAgainstTheTreatments)
{
    const std::vector<std::string> labels{"Testigo", "N40", "N80"};
    ComparisonOptions dunnett;
    dunnett.method = ComparisonMethod::Dunnett;
    EXPECT_NE(CheckComparisonOptions(dunnett, labels, 3)->find("necesitan el control"), std::string::npos);
    dunnett.control = "Testigo";
    EXPECT_FALSE(CheckComparisonOptions(dunnett, labels, 3));
    dunnett.control = "2"; // a number names the treatment when no label is that text
    EXPECT_FALSE(CheckComparisonOptions(dunnett, labels, 3));
    dunnett.control = "N120";
    EXPECT_NE(CheckComparisonOptions(dunnett, labels, 3)->find("«N120»"), std::string::npos);
    ComparisonOptions polynomial;
    polynomial.polynomial = true;
    EXPECT_TRUE(CheckComparisonOptions(polynomial, labels, 3));
    EXPECT_FALSE(CheckComparisonOptions(polynomial, {"0", "40", "80"}, 3));
}

// Without an error variance the comparisons are undefined, and the block
// says so instead of printing infinities.
TEST(ComparisonRequest, NoErrorVarianceNoComparisons)
{
    TestEvidence e = SixTreatments(0.05);
    e.anova.msError = 0.0;
    ComparisonOptions options;
    options.method = ComparisonMethod::Lsd;
    options.polynomial = true;
    const ComparisonOutcome out = RunComparisons(options, e, {}, '.');
    EXPECT_FALSE(out.set);
    EXPECT_FALSE(out.polynomial);
    ASSERT_FALSE(out.document.empty());
    const std::vector<std::string> lines = TextLines(out.document);
    bool says = false;
    for (const std::string& line : lines)
        says = says || line.find("no están definidos") != std::string::npos;
    EXPECT_TRUE(says);
}

} // namespace
} // namespace ls
