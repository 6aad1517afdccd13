/*
 * Compares the treatment means of an experiment in three ways: pairs of means under a choice of
 * multiple-comparison methods, contrasts given by the user, and polynomial trends over numeric
 * doses. The three share one input, the means with their covariance matrix and the error degrees
 * of freedom, so unequal precision and correlated means enter through the standard errors. Text is
 * first turned into enums, coefficients or doses, and malformed input is rejected there. The tests
 * then compute statistics, adjust the p-values and derive critical values and intervals from them.
 * Treatments are numbered from 1, while vectors of means and coefficients are indexed from 0.
 */
#include "core/comparisons/comparisons.h"

#include "core/comparisons/multivariate_t.h"
#include "core/statistics/distributions.h"
#include "core/statistics/tukey.h"
#include "core/text/catalogue.h"

#include <Eigen/Dense>
#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace ls {

namespace {

// Stands for a figure that the chosen procedure does not define, such as the interval of a
// stepwise test. NaN fails every ordered comparison, so consumers have to test for it with isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The open end of a one-sided confidence interval, and the missing lower bound of a one-sided
// probability.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct MethodName {
    ComparisonMethod method;
    const char* name;
    const char* caption;
};

// The second column is the key matched exactly, case included, by ComparisonMethodNamed and given
// back by ComparisonMethodName, so changing one changes what callers must write. A method left out
// of this table has an empty name.
constexpr MethodName kMethods[] = {
    {ComparisonMethod::Tukey, "tukey", "Tukey"},
    {ComparisonMethod::Lsd, "lsd", "DMS de Fisher"},
    {ComparisonMethod::Bonferroni, "bonferroni", "Bonferroni"},
    {ComparisonMethod::Holm, "holm", "Holm"},
    {ComparisonMethod::Scheffe, "scheffe", "Scheffé"},
    {ComparisonMethod::Duncan, "duncan", "Duncan"},
    {ComparisonMethod::Snk, "snk", "Student-Newman-Keuls"},
    {ComparisonMethod::Dunnett, "dunnett", "Dunnett"},
};

// Student's t: the upper tail P(T > t) and the quantile.
double TUpperTail(double t, double df)
{
    // The complement computes the tail directly; 1 - cdf would lose the digits of a very small
    // p-value.
    return boost::math::cdf(boost::math::complement(boost::math::students_t(df), t));
}
// Takes the lower-tail probability, so a two-sided critical value at alpha is asked for as 1 -
// alpha / 2.
double TQuantile(double p, double df) { return boost::math::quantile(boost::math::students_t(df), p); }

// Doubling the tail beyond |t| gives at most 1 in theory (t = 0 gives 2 x 0.5); the minimum keeps
// rounding from exceeding it.
double TwoSidedP(double t, double df) { return std::min(1.0, 2.0 * TUpperTail(std::fabs(t), df)); }

// Holm's step-down adjustment (Holm 1979): the i-th smallest of m p-values
// times m - i + 1, made non-decreasing, at most 1.
std::vector<double> HolmAdjusted(const std::vector<double>& p)
{
    const std::size_t m = p.size();
    // Sorting indices rather than the values lets each adjusted p-value go back to the position of
    // its raw one.
    std::vector<std::size_t> order(m);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return p[x] < p[y]; });
    std::vector<double> adjusted(m);
    double running = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        // With i counted from 0 the factor is m - i. For p = {0.01, 0.04, 0.03} the products in
        // sorted order are 0.03, 0.06 and 0.04; the running maximum lifts the last to 0.06, so the
        // result is {0.03, 0.06, 0.06}. Without it a larger raw p could end up with a smaller
        // adjusted one.
        running = std::max(running, std::min(1.0, static_cast<double>(m - i) * p[order[i]]));
        adjusted[order[i]] = running;
    }
    return adjusted;
}

// The bilinear form c'Vd over the covariance matrix of the means. With c = d it is the variance of
// the contrast's estimate, otherwise the covariance of two estimates. For two independent means of
// variance 2, c = d = (1, -1) gives 4. Both vectors need one entry per treatment.
double Quadratic(const MeansForComparison& in, const std::vector<double>& c, const std::vector<double>& d)
{
    const int k = in.Treatments();
    double sum = 0.0;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            sum += c[i] * in.covariance[i * k + j] * d[j];
    return sum;
}

// Gives the k(k - 1)/2 pairs with a < b in a fixed order, for k = 3 (1,2), (1,3), (2,3).
// CompareMeans matches other vectors to this order by index, so it must not change on one side
// alone.
std::vector<PairComparison> AllPairs(const MeansForComparison& in)
{
    const int k = in.Treatments();
    std::vector<PairComparison> pairs;
    for (int a = 1; a <= k; ++a)
        for (int b = a + 1; b <= k; ++b) {
            PairComparison pair;
            pair.a = a;
            pair.b = b;
            pair.difference = in.means[a - 1] - in.means[b - 1];
            // The covariance term matters when the means are not independent; leaving it out would
            // misstate the error of the difference.
            pair.se = std::sqrt(in.Covariance(a, a) + in.Covariance(b, b) - 2.0 * in.Covariance(a, b));
            pair.statistic = pair.difference / pair.se;
            pairs.push_back(pair);
        }
    return pairs;
}

// Duncan's multiple range test and the Student-Newman-Keuls test, stepwise
// on the ordered means (Duncan 1955, "Multiple range and multiple F tests",
// Biometrics 11; Newman 1939; Keuls 1952). A pair whose means span p of the
// ordered means is judged by the studentized range of p means, at level
// alpha (Newman-Keuls) or at Duncan's protection level 1 - (1 - alpha)^(p-1),
// and is declared different only when every range that contains it is too.
// The p-value of a range is the level at which it would just be
// significant; a pair's adjusted p-value is the largest over the ranges that
// contain it, so "adjusted p <= alpha" is the stepwise rule at every alpha.
// With unequal standard errors (lost plots) each pair is studentized by its
// own standard error, as Kramer extended the range tests.
void Stepwise(const MeansForComparison& in, ComparisonSet& set)
{
    const int k = in.Treatments();
    std::vector<int> order(static_cast<std::size_t>(k));
    // Treatment numbers from 1, sorted by decreasing mean: order[0] is the treatment with the
    // largest mean. Equal means keep their numerical order, so ranks are distinct and
    // reproducible.
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return in.means[x - 1] > in.means[y - 1]; });
    // The inverse of `order`, indexed by treatment number; entry 0 is unused.
    std::vector<int> rank(static_cast<std::size_t>(k) + 1);
    for (int r = 0; r < k; ++r)
        rank[order[r]] = r;

    const bool duncan = set.method == ComparisonMethod::Duncan;
    // Duncan's level grows with the span: at alpha = 0.05 a range of 2 means is judged at 0.05 and
    // one of 3 at 1 - 0.95^2 = 0.0975.
    const auto level = [&](int span) { return duncan ? 1.0 - std::pow(1.0 - set.alpha, span - 1) : set.alpha; };
    // raw[r][s]: the p-value of the range from rank r to rank s.
    std::vector<std::vector<double>> raw(static_cast<std::size_t>(k), std::vector<double>(static_cast<std::size_t>(k), 0.0));
    // First pass: each pair is the range between its two ranks, and its own p-value is stored
    // before any is adjusted. The second pass reads the wider ranges, which may come later in the
    // list, so the two loops cannot be merged.
    for (PairComparison& pair : set.pairs) {
        const int r = std::min(rank[pair.a], rank[pair.b]), s = std::max(rank[pair.a], rank[pair.b]);
        pair.span = s - r + 1;
        // The studentized range is scaled by the standard error of a mean, while pair.se is that
        // of a difference. For independent means of equal variance v, se is sqrt(2v), and the
        // factor sqrt(2) leaves |difference| / sqrt(v).
        const double q = std::sqrt(2.0) * std::fabs(pair.difference) / pair.se;
        pair.statistic = q;
        const double upper = StudentizedRangeUpperTail(q, pair.span, in.errorDf);
        // Inverts Duncan's protection level, so that the result can be compared with alpha itself:
        // an upper tail of 0.0975 over a span of 3 becomes 1 - 0.9025^(1/2) = 0.05.
        raw[r][s] = duncan ? 1.0 - std::pow(1.0 - upper, 1.0 / (pair.span - 1)) : upper;
        // The same scaling undone: the critical range times se / sqrt(2) is a difference in the
        // units of the means. It belongs to this pair's span alone; a larger difference can still
        // be held back by a wider range that is not significant.
        pair.leastSignificant =
            StudentizedRangeQuantile(1.0 - level(pair.span), pair.span, in.errorDf) * pair.se / std::sqrt(2.0);
        pair.lower = pair.upper = kNaN;
    }
    for (PairComparison& pair : set.pairs) {
        const int r = std::min(rank[pair.a], rank[pair.b]), s = std::max(rank[pair.a], rank[pair.b]);
        double p = 0.0;
        // Goes over the ranges that start at or before r and end at or after s, the pair's own
        // included. With k = 4, the pair at ranks 1 and 2 takes the largest of raw[1][2],
        // raw[1][3], raw[0][2] and raw[0][3].
        for (int r2 = 0; r2 <= r; ++r2)
            for (int s2 = s; s2 < k; ++s2)
                p = std::max(p, raw[r2][s2]);
        pair.pAdjusted = std::min(1.0, p);
    }
    // The critical range depends on the span, so there is no single critical value to report and
    // no interval is built from one.
    set.hasIntervals = false;
    set.critical = kNaN;
}

// Compares each treatment except the control with the control, using the joint t distribution of
// the m = k - 1 differences. Unlike Stepwise it creates the pairs itself; the control, alpha and
// alternative must already be in `set`.
void Dunnett(const MeansForComparison& in, ComparisonSet& set)
{
    const int k = in.Treatments();
    const int c = set.control;
    std::vector<int> others;
    for (int t = 1; t <= k; ++t)
        if (t != c)
            others.push_back(t);
    const int m = static_cast<int>(others.size());
    std::vector<double> correlation(static_cast<std::size_t>(m) * m);
    std::vector<double> se(static_cast<std::size_t>(m));
    // The covariance of (mean i - control) and (mean j - control); with i = j, the variance of one
    // difference. The shared control is what correlates them: for independent means of variance v
    // it gives v off the diagonal and 2v on it, a correlation of 0.5.
    const auto cov = [&](int i, int j) {
        return in.Covariance(i, j) - in.Covariance(i, c) - in.Covariance(j, c) + in.Covariance(c, c);
    };
    for (int i = 0; i < m; ++i)
        se[i] = std::sqrt(cov(others[i], others[i]));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            correlation[i * m + j] = i == j ? 1.0 : cov(others[i], others[j]) / (se[i] * se[j]);

    MultivariateTOptions options;
    const double df = in.errorDf;
    const bool twoSided = set.alternative == Alternative::TwoSided;
    const Tail tail = twoSided ? Tail::TwoSided : Tail::Upper;
    // One critical value serves all m comparisons jointly. For either one-sided alternative it is
    // the upper-tail value, and the direction is applied later through the sign of t and the
    // choice of interval end.
    set.critical = MultivariateTQuantile(1.0 - set.alpha, correlation, df, tail, options);
    double error = 0.0;
    for (int i = 0; i < m; ++i) {
        PairComparison pair;
        pair.a = others[i];
        pair.b = c;
        pair.difference = in.means[pair.a - 1] - in.means[c - 1];
        pair.se = se[i];
        pair.statistic = pair.difference / pair.se;
        // The comparison's own t as the bound of every comparison: the
        // probability that none goes beyond it under the null.
        const double t = set.alternative == Alternative::Less ? -pair.statistic : pair.statistic;
        // For Less the sign of t was reversed, so both one-sided cases use the region below t.
        // Reversing every difference leaves their correlations unchanged, so the same matrix
        // serves.
        std::vector<double> lower(static_cast<std::size_t>(m)), upper(static_cast<std::size_t>(m));
        for (int j = 0; j < m; ++j) {
            lower[j] = twoSided ? -std::fabs(t) : -kInfinity;
            upper[j] = twoSided ? std::fabs(t) : t;
        }
        const MultivariateTResult inside = MultivariateTProbability(lower, upper, correlation, df, options);
        error = std::max(error, inside.error);
        // One minus the probability that all m statistics stay inside is the chance that at least
        // one goes beyond this t, which is already adjusted for the family. The clamp absorbs
        // numerical error near 0 and 1.
        pair.pAdjusted = std::clamp(1.0 - inside.probability, 0.0, 1.0);
        pair.leastSignificant = set.critical * pair.se;
        // A one-sided alternative bounds the difference on one side: Greater gives a lower limit
        // and Less an upper one, the other end being infinite.
        pair.lower = set.alternative == Alternative::Less ? -kInfinity : pair.difference - set.critical * pair.se;
        pair.upper = set.alternative == Alternative::Greater ? kInfinity : pair.difference + set.critical * pair.se;
        set.pairs.push_back(pair);
    }
    // Reports the largest error among the p-values, but never less than the tolerance requested of
    // the integration.
    set.probabilityError = std::max(error, options.absoluteError);
}

} // namespace

std::optional<ComparisonMethod> ComparisonMethodNamed(const std::string& name)
{
    for (const MethodName& m : kMethods)
        if (name == m.name)
            return m.method;
    return std::nullopt;
}

std::string ComparisonMethodName(ComparisonMethod method)
{
    for (const MethodName& m : kMethods)
        if (m.method == method)
            return m.name;
    // Reached when the method has no row in the table; the empty name is the signal, as nothing is
    // thrown.
    return {};
}

std::string ComparisonMethodCaption(ComparisonMethod method, Language language)
{
    // The names that are words of a language; the others are their authors'.
    if (method == ComparisonMethod::Lsd)
        return Say(language, "DMS de Fisher");
    if (method == ComparisonMethod::Scheffe)
        return Say(language, "Scheffé");
    for (const MethodName& m : kMethods)
        if (m.method == method)
            return m.caption;
    return {};
}

// Reads exactly the words that AlternativeName writes; the two must be changed together. Any other
// text gives no value, leaving the error to the caller.
std::optional<Alternative> AlternativeNamed(const std::string& name)
{
    if (name == "two-sided")
        return Alternative::TwoSided;
    if (name == "greater")
        return Alternative::Greater;
    if (name == "less")
        return Alternative::Less;
    return std::nullopt;
}

std::string AlternativeName(Alternative alternative)
{
    switch (alternative) {
    case Alternative::TwoSided:
        return "two-sided";
    case Alternative::Greater:
        return "greater";
    case Alternative::Less:
        return "less";
    }
    return {};
}

// Checks the input, hands it to the chosen method and marks the pairs that differ. Each branch
// must leave pAdjusted filled in, since the final decision rests on it alone. Dunnett gives k - 1
// pairs, the other methods k(k - 1)/2.
ComparisonSet CompareMeans(const MeansForComparison& in, ComparisonMethod method, double alpha, int control,
                           Alternative alternative)
{
    const int k = in.Treatments();
    if (k < 2 || in.covariance.size() != static_cast<std::size_t>(k) * k || in.errorDf < 1)
        throw std::invalid_argument("comparisons need two or more means, their covariance and error df");
    ComparisonSet set;
    set.method = method;
    set.alpha = alpha;
    // The alternative applies to Dunnett alone; for the other methods it is replaced by two-sided,
    // whatever the caller passed.
    set.alternative = method == ComparisonMethod::Dunnett ? alternative : Alternative::TwoSided;
    const double df = in.errorDf;

    if (method == ComparisonMethod::Dunnett) {
        if (control < 1 || control > k)
            throw std::invalid_argument("Dunnett's comparisons need a control among the treatments");
        set.control = control;
        Dunnett(in, set);
    } else if (method == ComparisonMethod::Tukey) {
        // The standard errors go to TukeyKramer in AllPairs' order, and its results are read back
        // by the same index.
        std::vector<double> se;
        for (const PairComparison& pair : AllPairs(in))
            se.push_back(pair.se);
        const std::vector<TukeyComparison> tukey = TukeyKramer(in.means, se, in.errorDf, alpha);
        // Divided by sqrt(2) so that it multiplies the standard error of a difference, like the
        // critical t of the other methods.
        set.critical = StudentizedRangeQuantile(1.0 - alpha, k, df) / std::sqrt(2.0);
        set.pairs = AllPairs(in);
        for (std::size_t i = 0; i < set.pairs.size(); ++i) {
            set.pairs[i].lower = tukey[i].lower;
            set.pairs[i].upper = tukey[i].upper;
            set.pairs[i].pAdjusted = tukey[i].pAdjusted;
            set.pairs[i].leastSignificant = set.critical * set.pairs[i].se;
        }
    } else if (method == ComparisonMethod::Duncan || method == ComparisonMethod::Snk) {
        set.pairs = AllPairs(in);
        Stepwise(in, set);
    } else {
        set.pairs = AllPairs(in);
        // The size of the family for Bonferroni: 4 treatments make 6 pairs.
        const double pairs = static_cast<double>(set.pairs.size());
        std::vector<double> raw;
        for (const PairComparison& pair : set.pairs)
            raw.push_back(TwoSidedP(pair.statistic, df));
        // Fisher's method leaves these as they are: its p-values carry no adjustment for the
        // number of pairs.
        std::vector<double> adjusted = raw;
        switch (method) {
        case ComparisonMethod::Lsd:
            set.critical = TQuantile(1.0 - alpha / 2.0, df);
            break;
        case ComparisonMethod::Bonferroni:
            // The level is split over the pairs and the two tails: alpha = 0.05 with 6 pairs
            // leaves 0.05 / 12 in each tail. Multiplying the p-values by 6 is the same rule seen
            // from the other side.
            set.critical = TQuantile(1.0 - alpha / (2.0 * pairs), df);
            for (double& p : adjusted)
                p = std::min(1.0, p * pairs);
            break;
        case ComparisonMethod::Holm:
            adjusted = HolmAdjusted(raw);
            set.critical = kNaN;
            // Holm's threshold changes from step to step, so the loop below writes NaN in place of
            // intervals.
            set.hasIntervals = false;
            break;
        case ComparisonMethod::Scheffe:
            // Scheffé (1953): every contrast among k means, judged by
            // (k - 1) F(k - 1, df).
            set.critical = std::sqrt((k - 1) * FQuantile(1.0 - alpha, k - 1, df));
            for (std::size_t i = 0; i < adjusted.size(); ++i) {
                const double t = set.pairs[i].statistic;
                // The p-value matching that critical value: |t| reaches sqrt((k - 1) F) just when
                // t^2 / (k - 1) reaches F. With k = 4 and t = 3, F is 9 / 3 = 3 on 3 and df
                // degrees of freedom.
                adjusted[i] = FUpperTail(t * t / (k - 1), k - 1, df);
            }
            break;
        default:
            break;
        }
        for (std::size_t i = 0; i < set.pairs.size(); ++i) {
            PairComparison& pair = set.pairs[i];
            pair.pAdjusted = adjusted[i];
            if (set.hasIntervals) {
                pair.leastSignificant = set.critical * pair.se;
                pair.lower = pair.difference - pair.leastSignificant;
                pair.upper = pair.difference + pair.leastSignificant;
            } else {
                pair.leastSignificant = pair.lower = pair.upper = kNaN;
            }
        }
    }
    // One rule for every method, with equality counting as a difference. A stepwise pair is
    // therefore judged by its adjusted p-value, not by its least significant difference.
    for (PairComparison& pair : set.pairs)
        pair.differs = pair.pAdjusted <= alpha;
    return set;
}

// Reads "NAME: c1,c2,..." where a coefficient is a decimal number or a fraction, so "A: 1, -1/2,
// -1/2" gives {1, -0.5, -0.5}. Throws invalid_argument with a message in the given language when
// the form, a number, the count or the sum is wrong.
Contrast ParseContrast(const std::string& text, int treatments, Language language)
{
    const auto trim = [](std::string s) {
        const auto first = s.find_first_not_of(" \t");
        const auto last = s.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    // The first colon ends the name; a later one falls into a coefficient and is rejected as not a
    // number.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || trim(text.substr(0, colon)).empty())
        throw std::invalid_argument(Say(language, "el contraste «{}» no tiene la forma «NOMBRE: c1,c2,…»", {text}));
    Contrast contrast;
    contrast.name = trim(text.substr(0, colon));
    const std::string body = text.substr(colon + 1);
    std::size_t start = 0;
    // With no comma left, `comma` is the body's length and the next start passes it, which ends
    // the loop. The <= lets an empty body or a trailing comma yield an empty item, which is then
    // refused instead of being dropped.
    while (start <= body.size()) {
        const std::size_t comma = std::min(body.find(',', start), body.size());
        const std::string item = trim(body.substr(start, comma - start));
        const std::size_t slash = item.find('/');
        const auto number = [&](const std::string& s) {
            std::size_t used = 0;
            double x = kNaN;
            try {
                x = std::stod(s, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stod stops at the first character it cannot use and also accepts hexadecimal,
            // infinities and NaN. Requiring the whole text to be used, a finite value and no x or
            // p leaves plain decimal numbers, with or without an exponent.
            if (s.empty() || used != s.size() || !std::isfinite(x) || s.find_first_of("xXpP") != std::string::npos)
                throw std::invalid_argument(
                    Say(language, "coeficiente no válido «{}» en el contraste «{}»", {item, contrast.name}));
            return x;
        };
        // Splits at the first slash only: in "1/2/3" the denominator would be "2/3", which is not
        // a number by itself and is refused.
        double value = slash == std::string::npos ? number(item)
                                                  : number(trim(item.substr(0, slash))) / number(trim(item.substr(slash + 1)));
        // Both parts of a fraction may be finite and their quotient not, as in 1/0 or 0/0.
        if (!std::isfinite(value))
            throw std::invalid_argument(
                Say(language, "coeficiente no válido «{}» en el contraste «{}»", {item, contrast.name}));
        contrast.coefficients.push_back(value);
        start = comma + 1;
    }
    if (static_cast<int>(contrast.coefficients.size()) != treatments)
        throw std::invalid_argument(
            Say(language, "el contraste «{}» tiene {} coeficientes; se esperaban {}, uno por tratamiento",
                {contrast.name, std::to_string(contrast.coefficients.size()), std::to_string(treatments)}));
    double sum = 0.0, size = 0.0;
    for (const double c : contrast.coefficients) {
        sum += c;
        size += std::fabs(c);
    }
    // Has to be tested apart from the sum: coefficients that are all 0 also add up to 0 and would
    // pass the next check, giving a contrast with no variance.
    if (size == 0.0)
        throw std::invalid_argument(
            Say(language, "el contraste «{}» tiene todos sus coeficientes en 0", {contrast.name}));
    // The tolerance is relative to the size of the coefficients, so fractions such as 1/3, 1/3,
    // -2/3 pass despite rounding. Rounded decimals do not: 0.333, 0.333, -0.667 is off by 0.001
    // against a size of 1.333.
    if (std::fabs(sum) > 1e-9 * size)
        throw std::invalid_argument(Say(language,
                                        "los coeficientes del contraste «{}» no suman 0; un contraste compara "
                                        "tratamientos y sus coeficientes deben sumar 0",
                                        {contrast.name}));
    return contrast;
}

std::optional<ContrastAdjustment> ContrastAdjustmentNamed(const std::string& name)
{
    if (name == "none")
        return ContrastAdjustment::None;
    if (name == "bonferroni")
        return ContrastAdjustment::Bonferroni;
    if (name == "holm")
        return ContrastAdjustment::Holm;
    if (name == "scheffe")
        return ContrastAdjustment::Scheffe;
    return std::nullopt;
}

// Tests each contrast by its t statistic and then adjusts the p-values as one family. The results
// keep the order of `contrasts`, which the later loops rely on to pair raw, adjusted and final
// figures by index. The coefficients are not checked again for a sum of 0.
ContrastSet TestContrasts(const MeansForComparison& in, const std::vector<Contrast>& contrasts, double alpha,
                          ContrastAdjustment adjustment)
{
    const int k = in.Treatments();
    const double df = in.errorDf;
    ContrastSet set;
    set.adjustment = adjustment;
    set.alpha = alpha;
    const double count = static_cast<double>(contrasts.size());
    std::vector<double> raw;
    for (const Contrast& c : contrasts) {
        if (static_cast<int>(c.coefficients.size()) != k)
            throw std::invalid_argument("a contrast needs one coefficient per treatment");
        ContrastResult r;
        r.name = c.name;
        r.coefficients = c.coefficients;
        r.estimate = std::inner_product(c.coefficients.begin(), c.coefficients.end(), in.means.begin(), 0.0);
        r.se = std::sqrt(Quadratic(in, c.coefficients, c.coefficients));
        r.t = r.estimate / r.se;
        // The sum of squares on one degree of freedom, as F = t^2 is that sum over the error mean
        // square: t = 4 with an error mean square of 3 gives 48.
        r.ss = r.t * r.t * in.msError;
        raw.push_back(TwoSidedP(r.t, df));
        set.contrasts.push_back(r);
    }
    // Scheffé's family: every combination of the contrasts given, of
    // dimension the rank of their coefficients.
    int rank = 0;
    if (!contrasts.empty()) {
        Eigen::MatrixXd c(static_cast<Eigen::Index>(contrasts.size()), k);
        for (std::size_t i = 0; i < contrasts.size(); ++i)
            for (int j = 0; j < k; ++j)
                c(static_cast<Eigen::Index>(i), j) = contrasts[i].coefficients[j];
        // Repeated or dependent contrasts add no dimension: (1,-1,0), (0,1,-1) and (1,0,-1) have
        // rank 2, the third being the sum of the others. Full pivoting makes the decomposition
        // reveal that rank.
        rank = static_cast<int>(Eigen::FullPivHouseholderQR<Eigen::MatrixXd>(c).rank());
    }
    std::vector<double> adjusted = raw;
    switch (adjustment) {
    case ContrastAdjustment::None:
        set.critical = TQuantile(1.0 - alpha / 2.0, df);
        break;
    case ContrastAdjustment::Bonferroni:
        // The family is the number of contrasts given, not their rank, so a repeated contrast
        // still counts.
        set.critical = TQuantile(1.0 - alpha / (2.0 * count), df);
        for (double& p : adjusted)
            p = std::min(1.0, p * count);
        break;
    case ContrastAdjustment::Holm:
        adjusted = HolmAdjusted(raw);
        set.critical = kNaN;
        break;
    case ContrastAdjustment::Scheffe:
        // The rank takes the place of the k - 1 used for pairs: protection covers the combinations
        // of the contrasts given, not every contrast among the means.
        set.critical = std::sqrt(rank * FQuantile(1.0 - alpha, rank, df));
        for (std::size_t i = 0; i < adjusted.size(); ++i)
            adjusted[i] = FUpperTail(set.contrasts[i].t * set.contrasts[i].t / rank, rank, df);
        break;
    }
    for (std::size_t i = 0; i < set.contrasts.size(); ++i) {
        ContrastResult& r = set.contrasts[i];
        r.pValue = adjusted[i];
        // Holm has no critical value, which makes both limits NaN; the other adjustments give a
        // symmetric interval.
        r.lower = std::isnan(set.critical) ? kNaN : r.estimate - set.critical * r.se;
        r.upper = std::isnan(set.critical) ? kNaN : r.estimate + set.critical * r.se;
    }
    set.orthogonal = true;
    for (std::size_t i = 0; i < contrasts.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            // Orthogonality is judged by the covariance of the estimates, not by the coefficients'
            // products, since unequal precision can correlate contrasts whose coefficients are
            // orthogonal. Dividing by both standard errors would give a correlation, so the limit
            // is 1e-9 on that scale. A single contrast counts as orthogonal.
            const double cross = Quadratic(in, contrasts[i].coefficients, contrasts[j].coefficients);
            if (std::fabs(cross) > 1e-9 * set.contrasts[i].se * set.contrasts[j].se)
                set.orthogonal = false;
        }
    return set;
}

// Reads the treatment labels as numeric doses, or gives no value when one of them is not a plain
// number or two are equal. `treatments` is used only when there are no labels, the doses then
// being 1, 2, and so on.
std::optional<std::vector<double>> DosesOfLabels(const std::vector<std::string>& labels, int treatments)
{
    std::vector<double> doses;
    if (labels.empty()) {
        for (int t = 1; t <= treatments; ++t)
            doses.push_back(t);
        return doses;
    }
    for (std::string label : labels) {
        // Accepts a decimal comma: "1,5" is read as 1.5. A label with two separators, such as
        // "1,000.5", is not read to its end and is refused.
        std::replace(label.begin(), label.end(), ',', '.');
        const auto first = label.find_first_not_of(" \t");
        const auto last = label.find_last_not_of(" \t");
        if (first == std::string::npos)
            return std::nullopt;
        label = label.substr(first, last - first + 1);
        // Refuses units, as in "10 kg", and the hexadecimal, infinite and NaN forms that stod
        // would accept.
        if (label.find_first_not_of("+-0123456789.eE") != std::string::npos)
            return std::nullopt;
        std::size_t used = 0;
        double x = 0.0;
        try {
            x = std::stod(label, &used);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (used != label.size() || !std::isfinite(x))
            return std::nullopt;
        doses.push_back(x);
    }
    // Sorted in a copy, because the doses returned must stay in treatment order. Equality is
    // tested on the values, so "20" and "20.0" count as the same dose; repeated doses cannot
    // support a polynomial of every degree up to k - 1.
    std::vector<double> sorted = doses;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return std::nullopt;
    return doses;
}

std::vector<std::vector<double>> OrthogonalPolynomials(const std::vector<double>& doses)
{
    // The centred powers made orthogonal one after the other (Gram-Schmidt,
    // twice for its rounding), each scaled to unit length: the columns of
    // R's poly(x, k - 1), whose QR of the centred powers gives the same
    // vectors, signs included (each is its power less its projection on the
    // lower ones).
    const std::size_t k = doses.size();
    // Centring and dividing by the largest distance puts the doses in [-1, 1], so that high powers
    // neither overflow nor swamp the lower ones. The doses must be distinct, or a norm below would
    // vanish.
    const double centre = std::accumulate(doses.begin(), doses.end(), 0.0) / static_cast<double>(k);
    double spread = 0.0;
    for (const double x : doses)
        spread = std::max(spread, std::fabs(x - centre));
    std::vector<std::vector<double>> basis;
    std::vector<double> constant(k, 1.0 / std::sqrt(static_cast<double>(k)));
    basis.push_back(constant);
    for (std::size_t degree = 1; degree < k; ++degree) {
        std::vector<double> v(k);
        for (std::size_t i = 0; i < k; ++i)
            v[i] = std::pow((doses[i] - centre) / spread, static_cast<double>(degree));
        // `basis` already holds the constant and the lower degrees, so each vector ends up
        // orthogonal to them. For doses 1, 2, 3 the scaled values are -1, 0, 1; the squares 1, 0,
        // 1 less their mean 2/3 become (1, -2, 1) / sqrt(6).
        for (int pass = 0; pass < 2; ++pass)
            for (const std::vector<double>& b : basis) {
                const double projection = std::inner_product(v.begin(), v.end(), b.begin(), 0.0);
                for (std::size_t i = 0; i < k; ++i)
                    v[i] -= projection * b[i];
            }
        const double norm = std::sqrt(std::inner_product(v.begin(), v.end(), v.begin(), 0.0));
        for (double& x : v)
            x /= norm;
        basis.push_back(v);
    }
    // The constant was needed to make the others sum to 0 but is not a trend. Without it, index d
    // - 1 holds degree d.
    basis.erase(basis.begin());
    return basis;
}

// Tests each degree from 1 to k - 1 separately, then finds the lowest degree from which the means
// do not deviate significantly. `doses` needs one distinct value per treatment, in the order of
// the means.
PolynomialAnalysis AnalysePolynomial(const MeansForComparison& in, const std::vector<double>& doses, double alpha)
{
    const int k = in.Treatments();
    PolynomialAnalysis out;
    out.doses = doses;
    const std::vector<std::vector<double>> basis = OrthogonalPolynomials(doses);
    const double df = in.errorDf;
    for (int d = 1; d < k; ++d) {
        const std::vector<double>& c = basis[d - 1];
        PolynomialTerm term;
        term.degree = d;
        term.estimate = std::inner_product(c.begin(), c.end(), in.means.begin(), 0.0);
        term.se = std::sqrt(Quadratic(in, c, c));
        // The square of the t statistic, which is an F on 1 and df degrees of freedom.
        term.f = (term.estimate / term.se) * (term.estimate / term.se);
        term.ss = term.f * in.msError;
        term.pValue = FUpperTail(term.f, 1, df);
        out.terms.push_back(term);
    }
    // The deviation from degree D: the Wald F of the degrees above D
    // together, which with equal replication is the sum of their sums of
    // squares over their degrees of freedom.
    out.describingDegree = k - 1;
    // Runs downwards and inserts at the front, which leaves the deviations in increasing degree,
    // as the search at the end requires. Degree k - 1 passes through every mean and has no
    // deviation to test.
    for (int degree = k - 2; degree >= 0; --degree) {
        const int q = k - 1 - degree;
        Eigen::MatrixXd c(q, k);
        // Row i holds degree + 1 + i, because the basis starts at degree 1. With k = 4 and degree
        // = 1, q is 2 and the rows are the quadratic and the cubic.
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < k; ++j)
                c(i, j) = basis[degree + i][j];
        const Eigen::Map<const Eigen::VectorXd> m(in.means.data(), k);
        const Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> v(
            in.covariance.data(), k, k);
        const Eigen::VectorXd estimate = c * m;
        const Eigen::MatrixXd covariance = c * v * c.transpose();
        // Solving with the full covariance matrix allows for terms that are correlated, as with
        // unequal precision; adding up the separate F values would be right only when they are
        // not.
        const double wald = estimate.dot(covariance.ldlt().solve(estimate));
        PolynomialDeviation deviation;
        deviation.degree = degree;
        deviation.df = q;
        deviation.f = wald / q;
        deviation.ss = wald * in.msError;
        deviation.pValue = FUpperTail(deviation.f, q, df);
        out.deviations.insert(out.deviations.begin(), deviation);
    }
    // Stops at the first, hence lowest, degree whose deviation is not significant; 0 means that
    // the means show no significant trend or other difference. If every deviation is significant,
    // the initial k - 1 stands.
    for (const PolynomialDeviation& deviation : out.deviations)
        if (deviation.pValue > alpha) {
            out.describingDegree = deviation.degree;
            break;
        }
    return out;
}

} // namespace ls
