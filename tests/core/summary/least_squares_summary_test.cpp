// The summary and the checks of field data against R, from
//   fit <- lm(respuesta ~ [cuadrado +] filas + columnas + tratamiento, observed plots)
//   (filas = factor(fila) shared, factor(paste(cuadrado, fila)) within; columnas alike)
//   car::Anova(fit, type = 2); emmeans(fit, "tratamiento", nesting = NULL) and its
//   pairs(adjust = "tukey"); rstandard(fit); fitted(fit); shapiro.test(residuals(fit));
//   anova(fit, update(fit, . ~ . + I(fitted(fit)^2)));
//   car::leveneTest(residuals(fit) ~ tratamiento, center = median)
// (R 4.2, car, emmeans; printed with 15 significant digits).

#include "core/files/long_csv.h"
#include "core/linear_model/linear_model.h"
#include "core/summary/summary_report.h"

#include "../../temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

// An F statistic with its numerator and denominator degrees of freedom and its p-value, as R
// prints them.
struct FTest {
    double f;
    int df1, df2;
    double p;
};

// One data file with the reference figures for its fit. The vectors are read by position, so their
// order has to match the loops in the tests below.
struct FieldExpected {
    const char* file;
    ls::FieldBlocking blocking;
    // grand mean of the observed plots, root MSE, CV %, R^2, partial eta^2, omega^2
    std::vector<double> summary;
    // Indexed by treatment, lowest first. A treatment that lost a plot has a larger standard
    // error: in the first case 0.608 against 1.1371 / sqrt(5) = 0.509 for a complete one.
    std::vector<std::array<double, 2>> means; // least-squares mean, se
    // Holds n(n-1)/2 values, 10 for five treatments and 6 for four. The letter check walks this
    // list with a running index, so a missing or swapped entry would compare the wrong pairs.
    std::vector<double> pairs;                // Tukey–Kramer p: 1-2, 1-3, ..., (n-1)-n
    // Lost plots have no entry here or in the standardized residuals: 23 values for the 5 x 5
    // square and 31 for the two 4 x 4 squares.
    std::vector<double> fitted;               // the observed plots, square by square, row by row
    std::vector<double> standardized;
    double w, pW;
    // The degrees of freedom follow from the observed plots. In the first case 23 plots less 13
    // parameters leave 10, and the non-additivity term takes one, giving 1 and 9; Brown-Forsythe
    // has 5 - 1 = 4 and 23 - 5 = 18.
    FTest nonadditivity, brownForsythe;
};

// Both tests walk the same cases, so a new entry must fill in the summary figures as well as the
// residual checks.
const std::vector<FieldExpected>& Cases()
{
    // Being static, the table is built on the first call and the returned reference stays valid
    // afterwards.
    static const std::vector<FieldExpected> cases{
        {"five-lost-plots.csv",
         {},
         {33.7260869565217, 1.13712670483862, 3.37165324368806, 0.905605482423526, 0.857863666784821,
          0.526985732948989},
         {{30.9, 0.5085385222099},
          {33.2571428571429, 0.607819790693906},
          {33.3871428571429, 0.607819790693906},
          {35.22, 0.5085385222099},
          {36, 0.5085385222099}},
         {0.0815845396972887, 0.0633546090858198, 0.000958644838784495, 0.000249614080144012, 0.999872815136478,
          0.17214456744232, 0.0384020373731151, 0.217652926000194, 0.0495443055061178, 0.810499976257885},
         {34.9914285714286, 32.5614285714286, 30.8514285714286, 33.1214285714286, 28.2742857142857, 35.2585714285714,
          33.4785714285714, 29.5414285714286, 34.4214285714286, 34.0785714285714, 31.7742857142857, 35.2942857142857,
          32.8585714285714, 34.2942857142857, 32.5714285714286, 37.0742857142857, 33.6614285714286, 36.5814285714286,
          33.3114285714286, 38.7114285714286, 36.3514285714286, 32.3385714285714, 34.2985714285714},
         {-0.391481876370677, -1.96316646827058, 0.46824302860022, 0.374210617119029, 1.46417622128702,
          1.66763603218684, 0.0287854320860796, -0.458647884571526, -1.23777357970139, 0.566113497692888,
          1.46417622128702, 0.137498782202084, -0.750340263043795, -1.42329820495667, -1.84226765350905,
          0.0334456497248312, 0.454809826960045, 1.09960350568821, 0.253311802357494, 0.387643818759196,
          -0.606413102613398, -0.723473859763447, 0.94224314361765},
         0.965354039551944, 0.57935651309716,
         {1.87902187299164, 1, 9, 0.20365684333071},
         {0.557049733111148, 4, 18, 0.696612552401947}},
        {"two-squares-lost-plot.csv",
         {ls::Blocking::Shared, ls::Blocking::Within},
         {33.1258064516129, 1.26372206756561, 3.81491713842962, 0.758073026458677, 0.68044600573855,
          0.465827818110187},
         {{31.2, 0.446793221755362}, {32.625, 0.446793221755362}, {34.7430555555556, 0.493948491812197},
          {34.1875, 0.446793221755362}},
         {0.148355641027526, 0.00030017079414224, 0.00101204971505375, 0.0255087467258963, 0.100723405730045,
          0.837563261880233},
         {30.7972222222222, 31.5222222222222, 33.7152777777778, 33.0847222222222, 31.8222222222222, 29.6972222222222,
          32.7597222222222, 33.2402777777778, 35.4333333333333, 34.1777777777778, 31.2652777777778, 32.6152777777778,
          35.2472222222222, 35.1027777777778, 33.0597222222222, 31.5597222222222, 32.4472222222222, 33.4958333333333,
          30.8722222222222, 35.2652777777778, 34.1652777777778, 30.1083333333333, 33.4597222222222, 32.7472222222222,
          32.1152777777778, 33.3902777777778, 35.8027777777778, 35.4722222222222, 33.3958333333333, 35.8777777777778,
          33.1847222222222},
         {1.06460716402149, -0.872918893491295, -0.33471721084886, 0.334717210848851, -0.660587270750174,
          1.38310459813316, -0.0634045817907471, -1.10441934328543, 0.85796586579199, -0.825734088437709,
          -1.44945823023977, 1.57626739382127, -1.21795778044562, 0.315548383795841, 1.84758002287937,
          -0.806565261384691, 1.22385588107732, -0.331062915604517, -1.03216761054714, -0.0693026824224501,
          -0.812463362016389, 0.885943013589555, 1.42291677739712, -1.00562615770449, 0.196111846003953,
          -1.58216549445296, 1.2710406861309, -0.607504365064885, -0.554880097985037, 1.19141632760298,
          -0.196111846003958},
         0.936424355884932, 0.0657429573223334,
         {2.88031789552044, 1, 16, 0.109031367022912},
         {0.4703733082914, 3, 27, 0.70542710503987}},
    };
    return cases;
}

// The tolerance is relative to the expected value: 33.726 may differ by about 3.4e-5, while an
// expected value of exactly 0 would demand an exact match.
void ExpectClose(double expected, double actual, const char* what, double relative = 1e-6)
{
    EXPECT_NEAR(actual, expected, relative * std::fabs(expected)) << what;
}

// The degrees of freedom are counts and must match exactly; F and p get the relative tolerance.
void ExpectF(const FTest& expected, const ls::FTestResult& actual, const char* what)
{
    ExpectClose(expected.f, actual.f, what);
    EXPECT_EQ(expected.df1, actual.df1) << what;
    EXPECT_EQ(expected.df2, actual.df2) << what;
    ExpectClose(expected.p, actual.pValue, what);
}

std::vector<ls::FieldSquare> Squares(const char* file)
{
    ls::LongTable table;
    // A true result means the file could not be read. EXPECT is used because ASSERT works only in
    // functions returning void, so a failure is recorded and the caller carries on with whatever
    // the table holds.
    EXPECT_FALSE(ls::ReadLongCsv(ReadBytes(TestData(std::string("long_csv/") + file)),
                                 ls::LongCsvContent::DataAndLayout, table));
    return ls::AllSquares(table);
}

// The letters are compared as a set: "ab" and "bc" share b, "a" and "b" share nothing, and an
// empty group shares with nobody.
bool ShareALetter(const std::string& a, const std::string& b)
{
    return a.find_first_of(b) != std::string::npos;
}

TEST(LeastSquaresSummaryAgainstR, FiguresMeansAndLetters)
{
    for (const FieldExpected& e : Cases()) {
        SCOPED_TRACE(e.file);
        const std::vector<ls::FieldSquare> squares = Squares(e.file);
        const ls::LinearFit fit = ls::FitLinearModel(squares, e.blocking);
        // The fit does not depend on alpha, so one fit serves all three levels. The figures and
        // means must come out the same each time; the letters are what may change.
        for (const double alpha : {0.01, 0.05, 0.1}) {
            const ls::AnovaSummary s = ls::SummariseFieldAnalysis(fit, squares, alpha).summary;
            EXPECT_TRUE(s.leastSquares);
            // The order has to be that of the summary vector in the expected cases, since the two
            // are paired by index.
            const double figures[] = {s.grandMean,         s.rootMse,          s.cvPercent,
                                      s.rSquared,          s.etaSquaredPartial, s.omegaSquared};
            for (std::size_t k = 0; k < e.summary.size(); ++k)
                ExpectClose(e.summary[k], figures[k], ("figure " + std::to_string(k)).c_str());
            // Defined for one complete square only.
            EXPECT_TRUE(std::isnan(s.efficiency.rowsAsBlocks));
            EXPECT_TRUE(std::isnan(s.efficiency.columnsAsBlocks));
            EXPECT_TRUE(std::isnan(s.efficiency.completelyRandomized));
            // The loops below index both lists by treatment, so a different count must end the
            // test here.
            ASSERT_EQ(s.means.size(), e.means.size());
            for (std::size_t t = 0; t < e.means.size(); ++t) {
                ExpectClose(e.means[t][0], s.means[t].mean, "mean");
                ExpectClose(e.means[t][1], s.means[t].standardError, "standard error");
            }
            // Two treatments share a letter exactly when R's Tukey–Kramer p is above alpha.
            std::size_t pair = 0;
            // The pair index advances with the inner loop and is never reset, which reproduces the
            // order 1-2, 1-3 and so on. In the first case pair 3-5 has p = 0.0495: its treatments
            // must share a letter at alpha 0.01 but not at 0.05 or 0.1.
            for (std::size_t a = 0; a < s.means.size(); ++a)
                for (std::size_t b = a + 1; b < s.means.size(); ++b, ++pair)
                    EXPECT_EQ(ShareALetter(s.means[a].group, s.means[b].group), e.pairs[pair] > alpha)
                        << "alpha " << alpha << ", pair " << a + 1 << "-" << b + 1 << ": " << s.means[a].group
                        << " / " << s.means[b].group;
        }
    }
}

TEST(LeastSquaresDiagnosticsAgainstR, ResidualsOfTheObservedPlotsAndChecks)
{
    for (const FieldExpected& e : Cases()) {
        SCOPED_TRACE(e.file);
        const std::vector<ls::FieldSquare> squares = Squares(e.file);
        const ls::LinearFit fit = ls::FitLinearModel(squares, e.blocking);
        const ls::Diagnostics d = ls::SummariseFieldAnalysis(fit, squares, 0.05).diagnostics;
        EXPECT_EQ(d.squares, static_cast<int>(squares.size()));
        EXPECT_EQ(d.lost, ls::LostCount(squares));
        // Guards the indexing below, where the position k is used for the diagnostics as well as
        // for the expected vectors.
        ASSERT_EQ(d.plots.size(), e.fitted.size());
        std::size_t k = 0;
        // The fit lists lost plots too, while the diagnostics and R's vectors hold observed plots
        // only. Skipping a lost plot without advancing k keeps the three in step; counting it
        // would shift every later comparison.
        for (const ls::FittedPlot& plot : fit.plots) {
            if (plot.lost)
                continue;
            const ls::PlotResidual& p = d.plots[k];
            EXPECT_EQ(std::make_tuple(p.square, p.row, p.column), std::make_tuple(plot.square, plot.row, plot.column));
            // Square numbers start at 1 and the vector at 0, hence the subtraction; rows and
            // columns are passed on as they are.
            EXPECT_EQ(p.observed, squares[p.square - 1].sample.y(p.row, p.column));
            ExpectClose(e.fitted[k], p.fitted, "fitted");
            // The expected residual is the difference of two much larger numbers and so has fewer
            // reliable digits. The relative tolerance is therefore scaled by the observation, to
            // about 3e-5 for a yield near 30.
            ExpectClose(p.observed - e.fitted[k], p.residual, "residual", 1e-6 * p.observed);
            ExpectClose(e.standardized[k], p.standardized, "standardized");
            ++k;
        }
        // The largest standardized residuals in size are 1.96 in the first case and 1.85 in the
        // second, and neither may be listed as an outlier.
        EXPECT_TRUE(d.outliers.empty());
        // W and its p-value are allowed ten times the default relative tolerance.
        ExpectClose(e.w, d.shapiroWilk.w, "W", 1e-5);
        ExpectClose(e.pW, d.shapiroWilk.pValue, "Shapiro-Wilk p", 1e-5);
        ExpectF(e.nonadditivity, d.nonadditivity, "non-additivity");
        ExpectF(e.brownForsythe, d.brownForsythe, "Brown-Forsythe");
    }
}

} // namespace

namespace {

// A row with one observed plot: the row's own effect fits that plot
// exactly, its leverage is 1 and its residual 0 by construction. R's
// rstandard gives NaN there, 1.59041 and -0.300626 for the next two plots
// (hatvalues 1, 0.75, 0.75).
TEST(LeastSquaresDiagnostics, APlotOfLeverageOneHasNoStandardizedResidual)
{
    // Three of the four responses in row 1 are empty, but their treatments are still given, so the
    // layout stays a complete 4 x 4 square with 13 observed plots.
    const std::string csv = "fila,columna,tratamiento,respuesta\n"
                            "1,1,1,10.2\n1,2,2,\n1,3,3,\n1,4,4,\n"
                            "2,1,2,13.4\n2,2,3,10.9\n2,3,4,11.7\n2,4,1,10.3\n"
                            "3,1,3,9.6\n3,2,4,12.8\n3,3,1,13.9\n3,4,2,11.2\n"
                            "4,1,4,11.1\n4,2,1,10.4\n4,3,2,12.6\n4,4,3,14.3\n";
    ls::LongTable table;
    // Ends the test on a read failure, because the indexing below relies on a filled table.
    ASSERT_FALSE(ls::ReadLongCsv(csv, ls::LongCsvContent::DataAndLayout, table));
    const std::vector<ls::FieldSquare> squares = ls::AllSquares(table);
    const ls::LinearFit fit = ls::FitLinearModel(squares, {});
    const ls::PaperFigures figures = ls::SummariseFieldAnalysis(fit, squares, 0.05);
    const ls::Diagnostics& d = figures.diagnostics;
    ASSERT_EQ(d.plots.size(), 13u);
    // Standardizing divides by the root of 1 minus the leverage, which is 0 here, so the result
    // has to be NaN rather than a huge number made of rounding noise.
    EXPECT_TRUE(std::isnan(d.plots[0].standardized));
    // The residual is 0 in theory but may carry rounding error, so it gets an absolute tolerance;
    // a relative one would collapse to nothing at 0.
    EXPECT_NEAR(d.plots[0].residual, 0.0, 1e-12);
    // Index 1 is the plot in row 2, column 1, the next observed one, as the lost plots of row 1
    // take no place in the list.
    EXPECT_NEAR(d.plots[1].standardized, 1.5904101, 1e-6);
    EXPECT_NEAR(d.plots[2].standardized, -0.3006263, 1e-6);
    const ls::ReportLines lines = ls::SummaryBlock(figures, table.labels, 0.05, '.');
    // The whole line is matched, column spacing included. The residual must print as a plain 0 and
    // the undefined standardized value as words instead of a NaN.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1     1        10.2          10.2          0             no definido"),
              lines.end());
}

} // namespace
