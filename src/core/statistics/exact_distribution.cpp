#include "core/statistics/exact_distribution.h"

#include "core/statistics/p_value.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"

#include <map>

namespace ls {

namespace {

// Number of sequences of n^2 places holding each of n treatments n times:
// (n^2)! / (n!)^n, for the sizes whose count fits (n <= 4).
std::uint64_t SequenceCount(int n)
{
    std::uint64_t count = 1;
    int place = 0;
    for (int t = 1; t <= n; ++t)
        for (int copy = 1; copy <= n; ++copy) {
            ++place;
            count = count * static_cast<std::uint64_t>(place) / static_cast<std::uint64_t>(copy); // binomial steps: exact
        }
    return count;
}

// The count of one sequence's value, told apart by exact equality; the
// merge of values that differ only in rounding comes after.
using Tally = std::map<double, std::uint64_t>;

// Depth first, smallest treatment first, so the sequences arrive in
// lexicographic order and the probabilities are summed in that order.
class SequenceEnumerator {
public:
    SequenceEnumerator(SequenceStatistic statistic, int n, Tally& tally)
        : statistic_(statistic), n_(n), tally_(tally),
          sequence_(static_cast<std::size_t>(n) * n), used_(static_cast<std::size_t>(n) + 1, 0)
    {
    }

    void Visit(std::size_t position)
    {
        if (position == sequence_.size()) {
            ++tally_[statistic_(sequence_.data(), n_)];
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
    Tally& tally_;
    std::vector<int> sequence_;
    std::vector<int> used_;
};

} // namespace

ExactDistribution MergedDistribution(const std::vector<double>& ascendingValues,
                                     const std::vector<std::uint64_t>& counts, std::uint64_t total)
{
    ExactDistribution table;
    table.total = total;
    double first = 0.0; // the smallest value of the group being merged
    for (std::size_t k = 0; k < ascendingValues.size(); ++k) {
        const double v = ascendingValues[k];
        if (!table.value.empty() && AtLeastObserved(first, v)) {
            table.value.back() = v;
            table.count.back() += counts[k];
            continue;
        }
        first = v;
        table.value.push_back(v);
        table.count.push_back(counts[k]);
    }
    for (const std::uint64_t c : table.count)
        table.prob.push_back(static_cast<double>(c) / static_cast<double>(total));
    return table;
}

// Each build owns its tally, so C and M never share one and builds on
// different threads do not meet.
ExactDistribution BuildExactDistribution(SequenceStatistic statistic, int n)
{
    Tally tally;
    SequenceEnumerator(statistic, n, tally).Visit(0);
    ExactDistribution table;
    table.total = SequenceCount(n);
    const double term = 1.0 / static_cast<double>(table.total);
    for (const auto& [value, count] : tally) {
        table.value.push_back(value);
        table.count.push_back(count);
        double p = 0.0;
        for (std::uint64_t k = 0; k < count; ++k)
            p = p + term;
        table.prob.push_back(p);
    }
    return table;
}

ExactDistribution MergedExactDistribution(SequenceStatistic statistic, int n)
{
    const ExactDistribution raw = BuildExactDistribution(statistic, n);
    return MergedDistribution(raw.value, raw.count, raw.total);
}

double CumulativeProbability(const ExactDistribution& distribution, std::size_t k)
{
    std::uint64_t atMost = 0;
    for (std::size_t m = 0; m <= k && m < distribution.count.size(); ++m)
        atMost += distribution.count[m];
    return static_cast<double>(atMost) / static_cast<double>(distribution.total);
}

double CumulativeAt(const ExactDistribution& distribution, double observed)
{
    std::size_t k = 0;
    while (k < distribution.value.size() && !AtLeastObserved(distribution.value[k], observed))
        ++k;
    // value[k] is the first entry that counts as at least the observed value:
    // it is the observed value itself unless it lies clearly above it.
    if (k < distribution.value.size() && AtLeastObserved(observed, distribution.value[k]))
        return CumulativeProbability(distribution, k);
    return k == 0 ? 0.0 : CumulativeProbability(distribution, k - 1);
}

std::string ExactDistributionTitle(char statistic, int n, Language language)
{
    const std::string size = std::to_string(n);
    return Say(language, "Distribución exacta de {} para cuadrados de {}x{}", {std::string(1, statistic), size, size});
}

ReportLines ExactDistributionTable(const ExactDistribution& distribution, const std::string& title, char letter,
                                   char decimalSeparator, Language language)
{
    constexpr int kWidth = 23;
    ReportLines lines;
    lines.reserve(distribution.value.size() + 2);
    lines.push_back(title);
    lines.push_back(PadRight(Say(language, "Valor {}", {std::string(1, letter)}), kWidth) + PadRight("p(x)", kWidth) +
                    PadRight("F(x)", kWidth));
    for (std::size_t k = 0; k < distribution.value.size(); ++k)
        lines.push_back(PadRight(FloatToStr(distribution.value[k], decimalSeparator), kWidth) +
                        PadRight(FloatToStr(distribution.prob[k], decimalSeparator), kWidth) +
                        PadRight(FloatToStr(CumulativeProbability(distribution, k), decimalSeparator), kWidth));
    return lines;
}

} // namespace ls
