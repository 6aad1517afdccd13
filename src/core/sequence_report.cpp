/*
 * Tests whether location parameters are equal in one square, by statistic C or statistic M, and
 * returns the figures together with a Spanish text report. Each test computes its statistic and
 * writes that line first, then lets n choose the path. Up to n = 3 both hand over to a shared
 * exact path that finishes the result. For larger n, C is standardised and referred to a normal
 * distribution, while M is compared with an F quantile. Large values reject on every path. Report
 * lines are only appended, so the order of the calls is the order of the text.
 */
#include "core/sequence.h"

#include "core/distributions.h"
#include "core/format.h"

#include <limits>

namespace ls {

namespace {

const char* const kNullHypothesis = "H0 = Los parámetros de localización son iguales";
const char* const kAlternative = "Ha = Los parametros de localización son diferentes";

std::string Decision(double alpha, bool reject, char separator)
{
    return "Para alpha = " + FloatToStr(alpha, separator) +
           (reject ? " se rechaza la hipótesis." : " se acepta la hipótesis.");
}

// P(X <= observed): the probabilities of the values below it, then that of
// the first value not below it, summed from the smallest value upward.
double CumulativeAt(const ExactDistribution& distribution, double observed)
{
    // Relies on the values being in ascending order. With values 1, 2, 4 of probabilities 0.25,
    // 0.5, 0.25 and an observed 2, the loop adds 0.25 and stops at 2, whose 0.5 is added after it:
    // 0.75. An observed value above them all gets the whole sum.
    double p = 0.0;
    std::size_t k = 0;
    while (k < distribution.value.size() && distribution.value[k] < observed) {
        p = p + distribution.prob[k];
        ++k;
    }
    if (k < distribution.value.size())
        p = p + distribution.prob[k];
    return p;
}

// The exact path, shared by C and M; fills everything after the first line.
void ExactPath(SequenceTestResult& result, SequenceStatistic statistic, char letter, double observed, int n,
               double alpha, char separator)
{
    result.exact = true;
    result.distribution = BuildExactDistribution(statistic, n);
    const double p = CumulativeAt(result.distribution, observed);
    result.statistic = observed;
    // The exact decision compares a probability with 1 - alpha, so there is no critical value of
    // the statistic; NaN marks that.
    result.critical = std::numeric_limits<double>::quiet_NaN();
    result.reject = p > 1 - alpha;
    const std::string name(1, letter);
    result.lines.push_back("Se calculó la distribución exacta para " + name + ".");
    result.lines.push_back("El valor de la distribución acumulada para " + name + " es " + FloatToStr(p, separator));
    result.lines.push_back("");
    result.lines.push_back(kNullHypothesis);
    result.lines.push_back(kAlternative);
    result.lines.push_back("");
    result.lines.push_back(Decision(alpha, result.reject, separator));
}

} // namespace

SequenceTestResult CTest(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator)
{
    SequenceTestResult result;
    WorkArea work;
    const double C = StatisticC(sample, n, work);
    result.lines.push_back("C = " + FloatToStr(C, decimalSeparator));
    result.title = ExactDistributionTitle('C', n);
    if (n <= 3) {
        ExactPath(result, SequenceC, 'C', C, n, alpha, decimalSeparator);
        return result;
    }

    const NullMoments moments = NullMomentsC(n);
    // A null distribution without spread leaves nothing to standardise by;
    // the observed C then lies at its centre.
    const double z = moments.sd == 0.0 ? 0.0 : (C - moments.mean) / moments.sd;
    // Without spread z is 0 and P is 0.5, so the hypothesis is rejected only for an alpha above
    // 0.5. Otherwise alpha = 0.05 needs P above 0.95, a z of about 1.645.
    const double P = NormalCdf(z);
    result.statistic = C;
    result.moments = moments;
    result.standardised = z;
    result.reject = P > 1 - alpha;
    // The C at which P reaches 1 - alpha.
    result.critical = moments.mean + moments.sd * NormalQuantile(1 - alpha);
    result.lines.push_back("");
    result.lines.push_back(kNullHypothesis);
    result.lines.push_back(kAlternative);
    result.lines.push_back("");
    result.lines.push_back("La distribución de C se aproximó a partir de 5000 cuadrados latinos");
    result.lines.push_back("mediante una Normal con media = " + FloatToStr(moments.mean, decimalSeparator) +
                           " y desviación estandar = " + FloatToStr(moments.sd, decimalSeparator));
    result.lines.push_back("El valor normalizado de C es " + FloatToStr(z, decimalSeparator));
    result.lines.push_back("La distribución acumulada para C = " + FloatToStr(P, decimalSeparator));
    result.lines.push_back("");
    result.lines.push_back(Decision(alpha, result.reject, decimalSeparator));
    return result;
}

SequenceTestResult MTest(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator)
{
    SequenceTestResult result;
    WorkArea work;
    const double M = StatisticM(sample, n, work);
    result.lines.push_back("M = " + FloatToStr(M, decimalSeparator));
    result.title = ExactDistributionTitle('M', n);
    if (n <= 3) {
        ExactPath(result, SequenceM, 'M', M, n, alpha, decimalSeparator);
        return result;
    }

    // For n = 4 these are 3 and 12 degrees of freedom.
    const int df1 = n - 1;
    const int df2 = n * (n - 1);
    const double crit = FQuantile(1 - alpha, df1, df2);
    result.statistic = M;
    result.critical = crit;
    // A tie with the critical value rejects here, whereas the decision for C and the exact one
    // need a strict excess. M itself is compared, so no moments or standardised value are set on
    // this path.
    result.reject = M >= crit;
    result.lines.push_back("");
    result.lines.push_back(kNullHypothesis);
    result.lines.push_back(kAlternative);
    result.lines.push_back("");
    result.lines.push_back("La distribución de M se aproximó a la F con(" + std::to_string(df1) + "," +
                           std::to_string(df2) + ") grados de libertad.");
    result.lines.push_back("El valor crítico es = " + FloatToStr(crit, decimalSeparator));
    result.lines.push_back("");
    result.lines.push_back(Decision(alpha, result.reject, decimalSeparator));
    return result;
}

} // namespace ls
