#include "core/summary/letter_groups.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace ls {

// Piepho, H.-P. (2004). An algorithm for a letter-based representation of
// all-pairwise comparisons. Journal of Computational and Graphical
// Statistics 13(2), 456-466: the insert-and-absorb algorithm. Each letter is
// a set of treatments, at first one set of all; each significant pair
// splits every set that holds both into two, one without either member
// (insert), and a set inside another is dropped (absorb). The sets left are
// the largest groups of treatments no two of which differ, whatever the
// order of the pairs.

namespace {

// A set of treatments 0..n-1, one bit each.
class Set {
public:
    explicit Set(int n) : words_((static_cast<std::size_t>(n) + 63) / 64, 0) {}
    void Add(int t) { words_[t / 64] |= Bit(t); }
    void Remove(int t) { words_[t / 64] &= ~Bit(t); }
    bool Has(int t) const { return (words_[t / 64] & Bit(t)) != 0; }
    bool Within(const Set& other) const
    {
        for (std::size_t w = 0; w < words_.size(); ++w)
            if ((words_[w] & ~other.words_[w]) != 0)
                return false;
        return true;
    }

private:
    static std::uint64_t Bit(int t) { return std::uint64_t{1} << (t % 64); }
    std::vector<std::uint64_t> words_;
};

// Drops the sets from `fresh` on that lie within another set. The older
// sets need no check: a new set is part of an old one, which contained no
// other set, so no other set lies within it.
void Absorb(std::vector<Set>& sets, std::size_t fresh)
{
    for (std::size_t k = sets.size(); k-- > fresh;) {
        for (std::size_t other = 0; other < sets.size(); ++other)
            if (other != k && sets[k].Within(sets[other])) {
                sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
    }
}

void Insert(std::vector<Set>& sets, int a, int b)
{
    std::vector<Set> kept, split;
    for (Set& set : sets) {
        if (!(set.Has(a) && set.Has(b))) {
            kept.push_back(std::move(set));
            continue;
        }
        Set withoutB = set;
        set.Remove(a);
        withoutB.Remove(b);
        split.push_back(std::move(set));
        split.push_back(std::move(withoutB));
    }
    const std::size_t fresh = kept.size();
    kept.insert(kept.end(), std::make_move_iterator(split.begin()), std::make_move_iterator(split.end()));
    sets = std::move(kept);
    Absorb(sets, fresh);
}

// The pairs that differ, the most significant first. Any order gives the
// same letters, but this one keeps the sets few on the way: with equal
// standard errors the pairs split so far are those farther apart than some
// distance, whose groups are runs of neighbouring means, at most n of them.
std::vector<TukeyComparison> DifferingPairs(const std::vector<TukeyComparison>& pairs, double alpha)
{
    std::vector<TukeyComparison> differing;
    for (const TukeyComparison& pair : pairs)
        if (Differs(pair.pAdjusted, alpha))
            differing.push_back(pair);
    std::stable_sort(differing.begin(), differing.end(),
                     [](const TukeyComparison& x, const TukeyComparison& y) { return x.pAdjusted < y.pAdjusted; });
    return differing;
}

// a..z, A..Z, then the same again with a number: a2 .. Z2, a3 ...
std::string Letter(std::size_t index)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::size_t round = index / 52;
    std::string letter(1, letters[index % 52]);
    return round == 0 ? letter : letter + std::to_string(round + 1);
}

} // namespace

std::vector<std::string> LetterGroups(const std::vector<double>& means, const std::vector<TukeyComparison>& pairs,
                                      double alpha)
{
    const int n = static_cast<int>(means.size());
    Set all(n);
    for (int t = 0; t < n; ++t)
        all.Add(t);
    std::vector<Set> sets{all};
    for (const TukeyComparison& pair : DifferingPairs(pairs, alpha))
        Insert(sets, pair.a - 1, pair.b - 1);

    // The treatments from the largest mean down; the letters go to the sets
    // in the order of their members along it.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return means[x] > means[y]; });
    auto members = [&](const Set& set) {
        std::vector<int> ranks;
        for (int r = 0; r < n; ++r)
            if (set.Has(order[r]))
                ranks.push_back(r);
        return ranks;
    };
    std::vector<std::vector<int>> lettered;
    for (const Set& set : sets)
        lettered.push_back(members(set));
    std::sort(lettered.begin(), lettered.end());

    std::vector<std::string> groups(static_cast<std::size_t>(n));
    for (std::size_t letter = 0; letter < lettered.size(); ++letter)
        for (const int r : lettered[letter])
            groups[order[r]] += Letter(letter);
    return groups;
}

} // namespace ls
