#include "core/exact/exact_four.h"

#include "core/statistics/p_value.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"

#include <algorithm>
#include <unordered_map>

namespace ls {

namespace {

constexpr int kSize = 4;
constexpr int kLength = kSize * kSize;
constexpr std::uint64_t kRenumberings = 24; // 4!

using Tally = std::unordered_map<double, std::uint64_t>;

// Depth-first walk over the canonical sequences below a starting prefix: at
// each place a treatment already used fewer than 4 times, or the next new
// treatment.
class CanonicalWalk {
public:
    explicit CanonicalWalk(const std::vector<int>& prefix)
    {
        for (const int t : prefix)
            Place(depth_++, t);
    }

    // Calls visit(sequence, depth) for every sequence of `stopDepth` places:
    // the complete sequences by default, the prefixes of that length when
    // stopDepth is below 16.
    template <class Visit>
    void Walk(Visit& visit, int stopDepth = kLength)
    {
        if (depth_ == stopDepth) {
            visit(sequence_, depth_);
            return;
        }
        const int highest = std::min(newest_ + 1, kSize);
        for (int t = 1; t <= highest; ++t) {
            if (used_[t] == kSize)
                continue;
            const int newest = newest_;
            Place(depth_++, t);
            Walk(visit, stopDepth);
            --depth_;
            --used_[t];
            newest_ = newest;
        }
    }

private:
    void Place(int position, int t)
    {
        sequence_[position] = t;
        ++used_[t];
        newest_ = std::max(newest_, t);
    }

    int sequence_[kLength] = {};
    int used_[kSize + 1] = {};
    int newest_ = 0;
    int depth_ = 0;
};

struct TallyPair {
    Tally c;
    Tally m;
};

ExactCounts Sorted(const Tally& tally, std::uint64_t weight, std::uint64_t total)
{
    std::vector<std::pair<double, std::uint64_t>> entries(tally.begin(), tally.end());
    std::sort(entries.begin(), entries.end());
    ExactCounts counts;
    counts.total = total;
    for (const auto& [value, count] : entries) {
        counts.value.push_back(value);
        counts.count.push_back(count * weight);
    }
    return counts;
}

// The canonical prefixes of this many places split the work between threads
// in a few thousand pieces of similar size.
constexpr int kPrefixLength = 7;

std::vector<std::vector<int>> CanonicalPrefixes()
{
    std::vector<std::vector<int>> prefixes;
    auto collect = [&prefixes](const int* sequence, int depth) { prefixes.emplace_back(sequence, sequence + depth); };
    CanonicalWalk({}).Walk(collect, kPrefixLength);
    return prefixes;
}

} // namespace

ExactDistribution ExactCounts::Distribution() const
{
    return MergedDistribution(value, count, total);
}

double ExactCounts::UpperTail(double observed) const
{
    std::uint64_t atLeast = 0;
    for (std::size_t k = value.size(); k-- > 0 && AtLeastObserved(value[k], observed);)
        atLeast += count[k];
    return static_cast<double>(atLeast) / static_cast<double>(total);
}

ExactTablesFour BuildExactTablesFour(int threads, const Progress& progress)
{
    const std::vector<std::vector<int>> prefixes = CanonicalPrefixes();
    threads = std::max(1, threads);
    std::vector<TallyPair> tallies(static_cast<std::size_t>(threads));
    // The counts are whole numbers, so which thread tallies a prefix never
    // shows in the tables.
    ForEachBlock(prefixes.size(), threads, progress, [&](std::uint64_t block, int worker) {
        TallyPair& tally = tallies[static_cast<std::size_t>(worker)];
        auto visit = [&tally](const int* sequence, int) {
            ++tally.c[SequenceC(sequence, kSize)];
            ++tally.m[SequenceM(sequence, kSize)];
        };
        CanonicalWalk(prefixes[block]).Walk(visit);
    });

    TallyPair& all = tallies[0];
    for (std::size_t k = 1; k < tallies.size(); ++k) {
        for (const auto& [value, count] : tallies[k].c)
            all.c[value] += count;
        for (const auto& [value, count] : tallies[k].m)
            all.m[value] += count;
    }
    return {Sorted(all.c, kRenumberings, kSequencesFour), Sorted(all.m, kRenumberings, kSequencesFour)};
}

ExactCounts CountCanonicalFour(SequenceStatistic statistic, const std::vector<int>& prefix)
{
    Tally tally;
    std::uint64_t total = 0;
    auto visit = [&](const int* sequence, int) {
        ++tally[statistic(sequence, kSize)];
        ++total;
    };
    CanonicalWalk(prefix).Walk(visit);
    return Sorted(tally, 1, total);
}

} // namespace ls
