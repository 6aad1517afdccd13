/*
 * Two rank tests for equal treatment locations in a Latin square, written out as Spanish report
 * lines. Bennett's statistic comes ready from BennettStatistic and is compared with a chi-square
 * quantile. Zimmerman's starts from RowColumnRanks, whose values ComputeZimmerman reduces to
 * between-treatment and total variation, giving T and then Z, which is compared with an F
 * quantile. Both reports reject when the statistic reaches the critical value, equality included.
 * Rows, columns and treatments count from 1, and nothing is kept between calls.
 */
#include "core/rank_tests.h"

#include "core/distributions.h"
#include "core/format.h"

#include <string>
#include <vector>

namespace ls {

namespace {

const char* Decision(bool rejected) { return rejected ? "rechaza" : "acepta"; }

struct ZimmermanValues {
    double t = 0.0;
    double z = 0.0;
};

// When every rank sum is the same (all observations equal, say) both A and B
// vanish. Such a sample shows no treatment effect, so T and Z are taken as 0
// rather than 0/0: the report then accepts and never prints NaN, and the
// power study's comparison Z > crit counts no rejection.
ZimmermanValues ComputeZimmerman(const LatinSquareSample& sample, int n)
{
    // Ranks are held at (column, row), so cell (i, j) is read as r.At(j, i) while TreatmentOf
    // takes (i, j); mixing the two orders would credit ranks to the wrong treatment.
    const Matrix r = RowColumnRanks(sample, n);

    double sum = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sum = sum + r.At(j, i);
    const double mean = sum / (n * n);

    // One slot more than n, so that treatment numbers 1 .. n index it directly.
    std::vector<double> treatmentSum(n + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            treatmentSum[TreatmentOf(i, j, n)] += r.At(j, i);
    double between = 0.0;
    for (int t = 1; t <= n; ++t) {
        const double deviation = treatmentSum[t] / n - mean;
        between = between + deviation * deviation;
    }

    double total = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double deviation = r.At(j, i) - mean;
            total = total + deviation * deviation;
        }

    ZimmermanValues values;
    // An exact comparison is enough because the ranks are small integers: with all observations
    // equal and n = 3 each cell holds 6, the sum is 54, the mean exactly 6 and every deviation
    // exactly 0.
    if (total == 0.0)
        return values;
    values.t = between / total;
    // With n cells per treatment, n * between cannot exceed total, so T is at most 1/n apart from
    // rounding and the divisor stays near 1/2 or above; n = 1 has total 0 and has already
    // returned.
    const double w = (n * values.t) / (1.0 - values.t);
    values.z = (static_cast<double>(n - 1) / (n + 1)) * w;
    return values;
}

} // namespace

ReportLines BennettTest(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator)
{
    const double b = BennettStatistic(sample, n);
    const double critical = ChiSquareQuantile(1.0 - alpha, n - 1);
    const bool rejected = b >= critical;

    return {
        "Prueba de Bennett basada en Rangos",
        "",
        "Estadística de prueba B= " + FloatToStr(b, decimalSeparator),
        "",
        "Valor Crítico Chi2(" + std::to_string(n - 1) + " grados de libertad) = "
            + FloatToStr(critical, decimalSeparator),
        "alpha = " + FloatToStr(alpha, decimalSeparator),
        "",
        "H0 = Los parámetros de localización son iguales",
        "Ha = Los parametros de localización son diferentes",
        std::string("Según el valor de B, se ") + Decision(rejected) + " H0",
    };
}

Matrix RowColumnRanks(const LatinSquareSample& sample, int n)
{
    // Both passes below add to the cell, so the matrix has to start at zero.
    Matrix r(n, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double y = sample.y(i, j);
            int rowRank = 0;
            // Counting values <= y includes y itself and gives ties their highest rank: a row 5,
            // 7, 7 gets 1, 3, 3.
            for (int k = 1; k <= n; ++k)
                if (sample.y(i, k) <= y)
                    ++rowRank;
            r.Set(j, i, r.At(j, i) + rowRank);
        }
    // The column ranks go on top of the row ranks, so a finished cell lies in 2 .. 2n.
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double y = sample.y(i, j);
            int columnRank = 0;
            for (int k = 1; k <= n; ++k)
                if (sample.y(k, j) <= y)
                    ++columnRank;
            r.Set(j, i, r.At(j, i) + columnRank);
        }
    return r;
}

double ZimmermanStatistic(const LatinSquareSample& sample, int n) { return ComputeZimmerman(sample, n).z; }

ReportLines ZimmermanTest(const LatinSquareSample& sample, int n, double alpha, char decimalSeparator)
{
    const ZimmermanValues values = ComputeZimmerman(sample, n);
    const double critical = FQuantile(1.0 - alpha, n - 1, n * (n - 1));
    const bool rejected = values.z >= critical;

    ReportLines lines;
    lines.push_back("Prueba de Zimmerman basada en Rangos");
    lines.push_back("");
    lines.push_back("Valor T = " + FloatToStr(values.t, decimalSeparator));
    if (values.t == 0.0)
        lines.push_back("T=0 ==> Se acepta la hípótesis.");
    lines.push_back("");
    lines.push_back("H0 = Los parámetros de localización son iguales");
    lines.push_back("Ha = Los parametros de localización son diferentes");
    lines.push_back("Estadística Z = " + FloatToStr(values.z, decimalSeparator));
    lines.push_back("Valor Crítico F(" + std::to_string(n - 1) + "," + std::to_string(n * (n - 1))
                    + ") = " + FloatToStr(critical, decimalSeparator));
    lines.push_back("alpha = " + FloatToStr(alpha, decimalSeparator));
    lines.push_back("");
    lines.push_back(std::string("Según el valor de Z, se ") + Decision(rejected) + " H0");
    return lines;
}

} // namespace ls
