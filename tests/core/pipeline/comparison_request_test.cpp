#include "core/pipeline/comparison_request.h"
#include "core/pipeline/analysis_pipeline.h"

#include <gtest/gtest.h>

#include <cmath>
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
    // As the analysis of variance leaves them: the unit scale is the data's
    // own here, and some residual lies past rounding.
    e.anova.unit.error = 1.1 * 20;
    e.anova.unit.roundingBound = 1e-13;
    e.anova.largestResidual = 0.5;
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
    // Residuals within rounding: no error variance, although rounding left
    // the error mean square above 0.
    e.anova.largestResidual = 1e-14;
    e.anova.unit.error = 1e-28;
    e.anova.msError = 5e-30;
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

// A 6 x 6 whose rows and columns differ by hundreds, its error SD about
// 1e-4 and a real treatment effect: an ordinary analysis, Tukey's
// comparisons those of R's TukeyHSD(aov(y ~ fila + columna + tratamiento)),
// at the data's own scale and at any power of ten (beyond 1e154 and below
// 1e-154 the data's mean squares over- or underflow a double; the
// comparisons, worked out in the fit's unit scale, do not).
TEST(ComparisonRequest, ATinyErrorAtAnyScaleGivesRsTukeyComparisons)
{
    // diff (mean of the second - mean of the first), lwr, upr, p adj, for
    // 2-1, 3-1, ..., 6-1, 3-2, ..., 6-5.
    const double r[15][4] = {
        {4.7171971573334304e-05, -0.00017407338631321879, 0.00026841732945988739, 0.98330714065674107},
        {0.00012112721105950186, -0.00010011814682705123, 0.00034237256894605495, 0.53463671943957847},
        {0.00017780234225028835, -4.3443015636264741e-05, 0.00039904770013684144, 0.16337118530502803},
        {0.00023045602779347973, 9.2106699069266452e-06, 0.00045170138568003282, 0.038160498040762603},
        {0.00030077952692408871, 7.9534169037535625e-05, 0.0005220248848106418, 0.0043201516737684242},
        {7.3955239486167557e-05, -0.00014729011840038553, 0.00029520059737272065, 0.89474627906568172},
        {0.00013063037067695404, -9.0614987209599045e-05, 0.00035187572856350713, 0.45532946530585827},
        {0.00018328405622014543, -3.7961301666407658e-05, 0.00040452941410669852, 0.14213635829603466},
        {0.00025360755535075441, 3.2362197464201321e-05, 0.0004748529132373075, 0.018964802613425813},
        {5.6675131190786487e-05, -0.0001645702266957666, 0.00027792048907733958, 0.96322104409452303},
        {0.00010932881673397787, -0.00011191654115257522, 0.00033057417462053096, 0.63616493082225789},
        {0.00017965231586458685, -4.1593042021966235e-05, 0.00040089767375113994, 0.15593245614630891},
        {5.2653685543191386e-05, -0.0001685916723433617, 0.00027389904342974448, 0.97306595958778486},
        {0.00012297718467380037, -9.8268173212752723e-05, 0.00034422254256035345, 0.51890775507357723},
        {7.032349913060898e-05, -0.00015092185875594411, 0.00029156885701716207, 0.91282991790699508},
    };
    constexpr int n = 6;
    for (const int k : {0, 150, -150, 200, -200, 300}) {
        SCOPED_TRACE("times 1e" + std::to_string(k));
        const double scale = std::pow(10.0, k);
        AnalysisRequest request;
        request.layout = TreatmentLayout::Cyclic(n);
        request.sample = LatinSquareSample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                const int t = TreatmentOf(i, j, n);
                request.sample.SetY(i, j, (100.0 * i + 250.0 * j + 1e-4 * 0.6 * t +
                                           1e-4 * 1.4 * std::sin(1.7 * (n * i + j) + 0.3 * t)) *
                                              scale);
            }
        request.comparisons.method = ComparisonMethod::Tukey;
        const AnalysisResult result = Analyse(request);
        ASSERT_TRUE(result.comparisons.set);
        const std::vector<PairComparison>& pairs = result.comparisons.set->pairs;
        ASSERT_EQ(pairs.size(), 15u);
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            SCOPED_TRACE(std::to_string(pairs[p].b) + "-" + std::to_string(pairs[p].a));
            // Ours is the first less the second: R's difference turned round.
            EXPECT_NEAR(pairs[p].difference / scale, -r[p][0], 1e-6 * std::fabs(r[p][0]));
            EXPECT_NEAR(pairs[p].lower / scale, -r[p][2], 1e-6 * std::fabs(r[p][2]));
            EXPECT_NEAR(pairs[p].upper / scale, -r[p][1], 1e-6 * std::fabs(r[p][1]));
            EXPECT_NEAR(pairs[p].pAdjusted, r[p][3], 1e-6);
        }
        EXPECT_EQ(result.comparisons.letters.size(), static_cast<std::size_t>(n));
    }
}

// Data additive to their own rounding (far from zero, so rounding leaves
// residuals of some 1e-7): the analysis of variance finds no error
// variance, and the comparisons, by the same rule, are not defined — never
// worked out against an error mean square that is rounding alone.
TEST(ComparisonRequest, DataAdditiveToTheirRoundingHaveNoComparisons)
{
    for (const bool lostPlot : {false, true}) {
        SCOPED_TRACE(lostPlot ? "a lost plot" : "one complete square");
        AnalysisRequest request;
        request.layout = TreatmentLayout::Cyclic(5);
        request.sample = LatinSquareSample(5);
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 5; ++j)
                request.sample.SetY(i, j, 1e9 + 0.1 * i + 0.7 * j + 0.25 * TreatmentOf(i, j, 5));
        if (lostPlot)
            request.field = {FieldSquare{request.sample, request.layout, std::vector<bool>(25, false)}};
        if (lostPlot)
            request.field.front().lost[7] = true;
        request.comparisons.method = ComparisonMethod::Lsd;
        request.comparisons.contrasts = {"uno: 1,-1,0,0,0"};
        const AnalysisResult result = Analyse(request);
        ASSERT_FALSE(result.refusal);
        // The analysis of variance found no error variance ...
        EXPECT_EQ(result.evidence.pValue, 0.0);
        // ... and the comparisons say that they are not defined.
        EXPECT_FALSE(result.comparisons.set);
        EXPECT_FALSE(result.comparisons.contrasts);
        bool says = false;
        for (const std::string& line : TextLines(result.comparisons.document))
            says = says || line.find("no están definidos") != std::string::npos;
        EXPECT_TRUE(says);
    }
}

} // namespace
} // namespace ls
