// The verdicts on field data (lost plots, several squares): the p-value
// given is the one that decided, a bounded test that cannot reject says so,
// and a row or column without any observed plot is named in the report.

#include "core/analysis/field_evidence.h"
#include "core/design/design.h"
#include "core/linear_model/linear_model.h"
#include "core/statistics/bennett.h"
#include "core/statistics/bennett_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace ls {
namespace {

// A field of `squares` n x n squares drawn from `engine`: its layouts
// random, its observations row, column and treatment effects plus Normal
// noise (none for `additive`), `lost` plots lost at random.
std::vector<FieldSquare> RandomField(int n, int squares, int lost, double effect, bool additive,
                                     std::mt19937& engine)
{
    std::normal_distribution<double> noise;
    std::vector<FieldSquare> field;
    for (int s = 0; s < squares; ++s) {
        FieldSquare square{LatinSquareSample(n), RandomLayout(n, engine()), {}};
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                square.sample.SetY(i, j, 10.0 + 0.5 * i - 0.25 * j + effect * square.layout.At(i, j) +
                                             (additive ? 0.0 : noise(engine)));
        field.push_back(square);
    }
    std::uniform_int_distribution<int> plot(0, squares * n * n - 1);
    for (int k = 0; k < lost; ++k) {
        const int at = plot(engine);
        FieldSquare& square = field[static_cast<std::size_t>(at / (n * n))];
        square.lost.resize(static_cast<std::size_t>(n) * n, false);
        square.lost[static_cast<std::size_t>(at % (n * n))] = true;
    }
    return field;
}

std::vector<std::string> Labels(int n)
{
    std::vector<std::string> labels;
    for (int t = 1; t <= n; ++t)
        labels.push_back(std::to_string(t));
    return labels;
}

// The line of the report that starts with `start`, or an empty one.
std::string LineStarting(const ReportLines& report, const std::string& start)
{
    const auto line = std::find_if(report.begin(), report.end(),
                                   [&start](const std::string& l) { return l.rfind(start, 0) == 0; });
    return line == report.end() ? std::string() : *line;
}

// Over random fields of one to three squares, with and without lost plots,
// with noise and without any (no error variance), on both tests that run
// there and at three levels: p_value <= alpha exactly when the test
// rejects, the report says the same, and the randomization p-value added
// afterwards changes neither.
TEST(FieldVerdicts, ThePValueGivenIsWithinAlphaExactlyWhenTheTestRejects)
{
    std::mt19937 engine(2027);
    int rejections = 0, acceptances = 0, withoutError = 0;
    for (const int n : {3, 4, 5})
        for (const int squares : {1, 2, 3})
            for (const int lost : {0, 1, 3})
                for (const double effect : {0.0, 0.6, 3.0})
                    for (const bool additive : {false, true}) {
                        if (squares == 1 && lost == 0)
                            continue; // one complete square: not field data
                        const std::vector<FieldSquare> field = RandomField(n, squares, lost, effect, additive, engine);
                        for (const TestKind test : {TestKind::Anova, TestKind::Bennett})
                            for (const double alpha : {0.01, 0.05, 0.2}) {
                                SCOPED_TRACE("n=" + std::to_string(n) + " squares=" + std::to_string(squares) +
                                             " lost=" + std::to_string(lost) + " effect=" + std::to_string(effect) +
                                             (additive ? " additive" : "") +
                                             (test == TestKind::Anova ? " anova" : " bennett") +
                                             " alpha=" + std::to_string(alpha));
                                TestEvidence e;
                                try {
                                    e = RunFieldTest(test, field, {}, Labels(n), alpha, '.');
                                } catch (const ModelRefused&) {
                                    continue; // lost plots that leave a treatment inestimable
                                }
                                EXPECT_EQ(e.pValue <= alpha, e.reject) << e.pValue;
                                if (test == TestKind::Bennett) {
                                    const std::string verdict = LineStarting(e.report, "Según el valor de B, ");
                                    EXPECT_EQ(verdict == "Según el valor de B, se rechaza H0", e.reject) << verdict;
                                } else if (e.field->errorVariance) {
                                    const std::string treatments = LineStarting(e.report, "Tratamientos ");
                                    EXPECT_EQ(treatments.size() > 2 && treatments.substr(treatments.size() - 2) == " *",
                                              e.reject)
                                        << treatments;
                                } else {
                                    ++withoutError;
                                    EXPECT_EQ(e.pValue, e.reject ? 0.0 : 1.0);
                                    EXPECT_NE(LineStarting(e.report, "**** EXCEPCION").find(
                                                  e.reject ? "se rechaza con cualquier alpha" : "se acepta"),
                                              std::string::npos);
                                }
                                const bool reject = e.reject;
                                const double p = e.pValue;
                                if (n == 3 && squares == 1) {
                                    AddFieldPValues(e, field);
                                    EXPECT_EQ(e.reject, reject);
                                    EXPECT_EQ(e.pValue, p);
                                }
                                (e.reject ? rejections : acceptances) += 1;
                            }
                    }
    // Both verdicts, and the fields without an error variance, were seen
    // often enough for the property to mean something.
    EXPECT_GT(rejections, 200);
    EXPECT_GT(acceptances, 200);
    EXPECT_GT(withoutError, 20);
}

// Brute force: every way of sharing the values among treatments of the
// given counts, the largest B.
double LargestBennettByEnumeration(const std::vector<double>& values, const std::vector<int>& counts)
{
    const int n = static_cast<int>(counts.size()) - 1;
    std::vector<int> group;
    for (int t = 1; t <= n; ++t)
        group.insert(group.end(), static_cast<std::size_t>(counts[t]), t);
    double largest = -1.0;
    do {
        std::vector<long long> sums(static_cast<std::size_t>(n) + 1, 0);
        double tieTerm = 0.0;
        for (std::size_t a = 0; a < values.size(); ++a) {
            int below = 0, equal = 0;
            for (const double v : values) {
                below += v < values[a];
                equal += v == values[a];
            }
            sums[static_cast<std::size_t>(group[a])] += 2 * below + equal + 1; // twice the mid-rank
        }
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t k = 0; k < sorted.size();) {
            std::size_t last = k;
            while (last + 1 < sorted.size() && sorted[last + 1] == sorted[k])
                ++last;
            const double t = static_cast<double>(last - k + 1);
            tieTerm += t * t * t - t;
            k = last + 1;
        }
        largest = std::max(largest, FieldBennettFromRankSums(sums.data(), counts.data(), n,
                                                             static_cast<int>(values.size()), tieTerm));
    } while (std::next_permutation(group.begin(), group.end()));
    return largest;
}

TEST(FieldVerdicts, LargestBennettIsTheLargestOverEverySharing)
{
    const struct {
        std::vector<double> values;
        std::vector<int> counts; // index 0 unused
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 3, 3, 3}},           // a 3 x 3 without ties: 7.2
        {{1, 2, 3, 4, 5, 6, 7, 8}, {0, 3, 3, 2}},              // one plot lost
        {{1, 1, 2, 2, 2, 3, 4, 4}, {0, 3, 3, 2}},              // and ties
        {{5, 1, 1, 1, 2, 9, 9, 3, 3}, {0, 2, 3, 4}},           // three different counts
        {{1, 2, 2, 3, 3, 3, 4, 5, 5, 6}, {0, 1, 2, 3, 4}},     // four treatments, all counts different
        {{7, 7, 7, 7, 7, 7, 1, 1, 1}, {0, 3, 3, 3}},           // two values only
    };
    for (const auto& c : cases) {
        std::vector<int> twice;
        double tieTerm = 0.0;
        std::vector<double> sorted = c.values;
        std::sort(sorted.begin(), sorted.end());
        for (const double v : c.values) {
            const auto range = std::equal_range(sorted.begin(), sorted.end(), v);
            twice.push_back(static_cast<int>((range.first - sorted.begin()) + (range.second - sorted.begin()) + 1));
        }
        for (std::size_t k = 0; k < sorted.size();) {
            const std::size_t t = static_cast<std::size_t>(std::upper_bound(sorted.begin(), sorted.end(), sorted[k]) -
                                                           sorted.begin()) - k;
            tieTerm += static_cast<double>(t * t * t - t);
            k += t;
        }
        const double expected = LargestBennettByEnumeration(c.values, c.counts);
        EXPECT_NEAR(LargestBennett(twice, c.counts, tieTerm), expected, 1e-12 * expected) << c.values.size();
        // Never above the bound of any data.
        EXPECT_LE(expected, BennettBound(static_cast<int>(c.values.size())) * (1 + 1e-12));
    }
    EXPECT_NEAR(LargestBennett({2, 4, 6, 8, 10, 12, 14, 16, 18}, {0, 3, 3, 3}, 0.0), 7.2, 1e-13);
}

// Bennett's B never exceeds N - 1, nor what the observations' ties allow:
// where the chi-square p-value at that bound exceeds alpha the verdict says
// that the test cannot reject, with the bound's p-value (chi-square upper
// tails at B = 8, 7.2 and 6.25 on 2 degrees of freedom, R's pchisq).
TEST(FieldVerdicts, BennettThatCannotRejectSaysSoWithTheSmallestPValue)
{
    // Treatment t's plots hold 3 (t - 1) + 1 .. 3 t: the largest B there is
    // without ties.
    const std::vector<std::vector<double>> rows{{1, 4, 7}, {5, 8, 2}, {9, 3, 6}};
    const LatinSquareSample sample = SampleFromRows(rows);
    const TreatmentLayout layout = TreatmentLayout::Cyclic(3);
    FieldSquare lostNine{sample, layout, std::vector<bool>(9, false)};
    lostNine.lost[6] = true; // the plot of 9
    const struct {
        bool field;
        double alpha;
        const char* verdict;
    } cases[] = {
        {false, 0.05, "Según el valor de B, se rechaza H0"},
        {false, 0.02,
         "Según el valor de B, con estos datos la prueba no puede rechazar H0 con alpha = 0.02 (el menor valor p "
         "posible es 0.02732)"},
        {false, 0.01,
         "Según el valor de B, con este diseño la prueba no puede rechazar H0 con alpha = 0.01 (el menor valor p "
         "posible es 0.01832)"},
        {true, 0.05, "Según el valor de B, se rechaza H0"},
        {true, 0.04,
         "Según el valor de B, con estos datos la prueba no puede rechazar H0 con alpha = 0.04 (el menor valor p "
         "posible es 0.04394)"},
        {true, 0.02,
         "Según el valor de B, con este diseño la prueba no puede rechazar H0 con alpha = 0.02 (el menor valor p "
         "posible es 0.0302)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field ? "field" : "square") + " alpha=" + std::to_string(c.alpha));
        const TestEvidence e = c.field ? RunFieldTest(TestKind::Bennett, {lostNine}, {}, Labels(3), c.alpha, '.')
                                       : RunTest(TestKind::Bennett, sample, layout, c.alpha, '.');
        EXPECT_EQ(LineStarting(e.report, "Según el valor de B, "), c.verdict);
        EXPECT_EQ(e.reject, std::string(c.verdict).find("se rechaza") != std::string::npos);
        EXPECT_EQ(e.pValue <= c.alpha, e.reject);
    }
    // The same verdict in English, where the language asks for it.
    TestEvidence english = RunTest(TestKind::Bennett, sample, layout, 0.01, '.');
    SayItCannotReject(english, {0.01832, "0.01832", true}, english.report.size() - 1, '.', Language::English);
    EXPECT_EQ(english.report.back(), "By the value of B, with this design the test cannot reject H0 at alpha = 0.01 "
                                     "(the smallest attainable p-value is 0.01832)");
    // The field's report keeps its closing line after the verdict.
    const TestEvidence e = RunFieldTest(TestKind::Bennett, {lostNine}, {}, Labels(3), 0.02, '.');
    EXPECT_EQ(e.report.back(), "Rangos de las 8 parcelas observadas de 1 cuadrado (1 parcela perdida).");
}

// A row or column whose every plot was lost is named, with its square where
// there are several, and the field is fitted without it.
TEST(FieldVerdicts, ALevelWithoutObservedPlotsIsNamedInTheReport)
{
    const struct {
        int n, squares;
        bool row;
        int square, level; // from 1
        const char* line;
    } cases[] = {
        {5, 1, true, 1, 3, "La fila 3 no tiene parcelas observadas: se ajusta sin ella."},
        {5, 1, false, 1, 1, "La columna 1 no tiene parcelas observadas: se ajusta sin ella."},
        {4, 2, false, 2, 2, "La columna 2 del cuadrado 2 no tiene parcelas observadas: se ajusta sin ella."},
        {4, 2, true, 1, 4, "La fila 4 del cuadrado 1 no tiene parcelas observadas: se ajusta sin ella."},
    };
    std::mt19937 engine(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<FieldSquare> field = RandomField(c.n, c.squares, 0, 1.0, false, engine);
        FieldSquare& square = field[static_cast<std::size_t>(c.square - 1)];
        square.lost.assign(static_cast<std::size_t>(c.n) * c.n, false);
        for (int k = 1; k <= c.n; ++k)
            square.lost[static_cast<std::size_t>(c.row ? (c.level - 1) * c.n + (k - 1) : (k - 1) * c.n + (c.level - 1))] =
                true;
        const TestEvidence e = RunFieldTest(TestKind::Anova, field, {}, Labels(c.n), 0.05, '.');
        const int named = static_cast<int>(std::count_if(e.report.begin(), e.report.end(), [](const std::string& l) {
            return l.find("no tiene parcelas observadas") != std::string::npos;
        }));
        EXPECT_EQ(named, 1);
        EXPECT_EQ(LineStarting(e.report, c.row ? "La fila " : "La columna "), c.line);
        // Fitted without it: n - 2 degrees of freedom for that factor where
        // it is the square's own, every treatment estimated.
        EXPECT_TRUE(e.field->errorVariance);
        for (const LeastSquaresMean& mean : e.field->means)
            EXPECT_TRUE(std::isfinite(mean.mean));
        EXPECT_EQ(e.field->Source(c.row ? ModelTerm::Rows : ModelTerm::Columns).df, c.squares * (c.n - 1) - 1);
    }
    // Without an error variance (additive data, a row lost) the fit that
    // drops the row judges as every fit does: treatments that differ reject
    // at any alpha, treatments that do not leave nothing to test — also
    // where rounding leaves the residuals a hair above 0.
    for (const double effect : {0.0, 0.1, 1.0}) {
        SCOPED_TRACE("additive, effect " + std::to_string(effect));
        std::vector<FieldSquare> field = RandomField(5, 1, 0, effect, true, engine);
        for (FieldSquare& square : field)
            for (int i = 1; i <= 5; ++i)
                for (int j = 1; j <= 5; ++j)
                    square.sample.SetY(i, j, square.sample.y(i, j) + 0.1 * i + 1e3);
        field.front().lost.assign(25, false);
        for (int j = 0; j < 5; ++j)
            field.front().lost[static_cast<std::size_t>(2 * 5 + j)] = true;
        const TestEvidence e = RunFieldTest(TestKind::Anova, field, {}, Labels(5), 0.05, '.');
        EXPECT_FALSE(e.field->errorVariance);
        EXPECT_EQ(e.reject, effect != 0.0);
        EXPECT_EQ(e.pValue, effect != 0.0 ? 0.0 : 1.0);
        EXPECT_EQ(LineStarting(e.report, "La fila "), "La fila 3 no tiene parcelas observadas: se ajusta sin ella.");
    }
    // A field with every level observed names none.
    const TestEvidence whole = RunFieldTest(TestKind::Anova, RandomField(4, 1, 2, 1.0, false, engine), {}, Labels(4),
                                            0.05, '.');
    EXPECT_EQ(LineStarting(whole.report, "La fila "), "");
    EXPECT_EQ(LineStarting(whole.report, "La columna "), "");
}

} // namespace
} // namespace ls
