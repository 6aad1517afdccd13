#include "core/statistics/exact_distribution.h"

#include "core/text/format.h"

#include <cmath>

namespace ls {

namespace {

// Number of sequences of n^2 places holding each of n treatments n times:
// (n^2)! / (n!)^n, taken as a floating quotient and truncated.
double SequenceCount(int n)
{
    double all = 1.0;
    for (int k = 2; k <= n * n; ++k)
        all *= k;
    double perTreatment = 1.0;
    for (int k = 2; k <= n; ++k)
        perTreatment *= k;
    double repeated = 1.0;
    for (int t = 1; t <= n; ++t)
        repeated *= perTreatment;
    return std::trunc(all / repeated);
}

// Adds one sequence's value. Values are told apart by exact equality, so two
// values that differ only in rounding stay separate entries.
void AddValue(ExactDistribution& table, double v, double term)
{
    std::size_t i = 0;
    while (i < table.value.size() && table.value[i] < v)
        ++i;
    if (i < table.value.size() && table.value[i] == v) {
        table.prob[i] = table.prob[i] + term;
        return;
    }
    table.value.insert(table.value.begin() + static_cast<std::ptrdiff_t>(i), v);
    table.prob.insert(table.prob.begin() + static_cast<std::ptrdiff_t>(i), term);
}

// Depth first, smallest treatment first, so the sequences arrive in
// lexicographic order and the probabilities are summed in that order.
class SequenceEnumerator {
public:
    SequenceEnumerator(SequenceStatistic statistic, int n, ExactDistribution& table, double term)
        : statistic_(statistic), n_(n), table_(table), term_(term),
          sequence_(static_cast<std::size_t>(n) * n), used_(static_cast<std::size_t>(n) + 1, 0)
    {
    }

    void Visit(std::size_t position)
    {
        if (position == sequence_.size()) {
            AddValue(table_, statistic_(sequence_.data(), n_), term_);
            return;
        }
        for (int t = 1; t <= n_; ++t) {
            if (used_[t] == n_)
                continue;
            ++used_[t];
            sequence_[position] = t;
            Visit(position + 1);
            --used_[t];
        }
    }

private:
    SequenceStatistic statistic_;
    int n_;
    ExactDistribution& table_;
    double term_;
    std::vector<int> sequence_;
    std::vector<int> used_;
};

} // namespace

ExactDistribution BuildExactDistribution(SequenceStatistic statistic, int n)
{
    // Each build owns its table, so C and M never share one and builds on
    // different threads do not meet.
    ExactDistribution table;
    const double term = 1.0 / SequenceCount(n);
    SequenceEnumerator(statistic, n, table, term).Visit(0);
    return table;
}

double CumulativeAt(const ExactDistribution& distribution, double observed)
{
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

std::string ExactDistributionTitle(char statistic, int n)
{
    const std::string size = std::to_string(n);
    return std::string("Distribución exacta de ") + statistic + " para cuadrados de " + size + "x" + size;
}

ReportLines ExactDistributionTable(const ExactDistribution& distribution, const std::string& title, char letter,
                                   char decimalSeparator)
{
    constexpr int kWidth = 23;
    ReportLines lines;
    lines.reserve(distribution.value.size() + 2);
    lines.push_back(title);
    lines.push_back(PadRight(std::string("Valor ") + letter, kWidth) + PadRight("p(x)", kWidth) +
                    PadRight("F(x)", kWidth));
    double cumulative = 0.0;
    for (std::size_t k = 0; k < distribution.value.size(); ++k) {
        cumulative = cumulative + distribution.prob[k];
        lines.push_back(PadRight(FloatToStr(distribution.value[k], decimalSeparator), kWidth) +
                        PadRight(FloatToStr(distribution.prob[k], decimalSeparator), kWidth) +
                        PadRight(FloatToStr(cumulative, decimalSeparator), kWidth));
    }
    return lines;
}

} // namespace ls
