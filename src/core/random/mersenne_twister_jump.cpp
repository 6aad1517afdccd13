// Jump-ahead for MT19937: the state `count` words on is g(F) applied to the
// state, where F is one step of the recurrence and g(x) = x^count modulo the
// characteristic polynomial p of F over GF(2) (Cayley-Hamilton: p(F) = 0).
// g is found by squaring and multiplying by x modulo p, and g(F) is applied
// by Horner's scheme over a few coefficients at a time, with the generator's
// own Twist as F. A jump takes about half a millisecond, about as long as
// drawing 1.2 million words: smaller distances are simply stepped.
//
// The state here is a window of 624 consecutive words of the recurrence.
// The low 31 bits of its oldest word are not part of the 19937-bit state (no
// later word depends on them), and g(F) may leave them wrong; the window
// reached is therefore one regeneration short of the target, and the
// regeneration, which reads only the top bit of that word, gives the exact
// words.

#include "core/random/instruction_set.h"
#include "core/random/mersenne_twister.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <cstdint>
#include <vector>

namespace ls::detail {

namespace {

constexpr int kDegree = 19937;
constexpr int kWords = (kDegree + 63) / 64; // a polynomial of degree below kDegree

// The terms of p below x^kDegree, written by the build's generator.
constexpr int kLowerTerms[] = {
#include "mersenne_twister_polynomial.inc"
};

// The highest of them is far below kDegree, so that a whole word of the
// high part folds down at once without landing on itself.
static_assert(kLowerTerms[0] + 64 < kDegree);

using Polynomial = std::array<std::uint64_t, kWords>;
using Product = std::array<std::uint64_t, 2 * kWords>;

// Bit i of x moved to bit 2i.
std::uint64_t SpreadBits(std::uint32_t x)
{
    std::uint64_t v = x;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
    v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
    v = (v | (v << 2)) & 0x3333333333333333ull;
    v = (v | (v << 1)) & 0x5555555555555555ull;
    return v;
}

// a ^= word << position, for a position that may be negative.
void XorAt(Product& a, int position, std::uint64_t word)
{
    if (position < 0) {
        word >>= -position;
        position = 0;
    }
    const int index = position / 64;
    const int offset = position % 64;
    a[index] ^= word << offset;
    if (offset != 0)
        a[index + 1] ^= word >> (64 - offset);
}

constexpr int kTermCount = static_cast<int>(std::size(kLowerTerms));

// Each term's bit offset within a word when a word-aligned block folds onto
// it, and the offsets that occur.
struct TermOffsets {
    int of[kTermCount] = {};
    int used[64] = {};
    int usedCount = 0;
};

constexpr TermOffsets MakeTermOffsets()
{
    TermOffsets offsets;
    bool seen[64] = {};
    for (int t = 0; t < kTermCount; ++t) {
        const int offset = ((kLowerTerms[t] - kDegree) % 64 + 64) % 64;
        offsets.of[t] = offset;
        if (!seen[offset]) {
            seen[offset] = true;
            offsets.used[offsets.usedCount++] = offset;
        }
    }
    return offsets;
}

constexpr TermOffsets kTermOffsets = MakeTermOffsets();

// a mod p, folding the part at and above x^kDegree down with x^kDegree =
// the sum of the lower terms. Every bit falls at least kDegree - (highest
// lower term) = 623 places, so a block of nine words folds at once, from the
// top down, without landing on itself; the word that holds x^kDegree itself
// comes last, on its own.
Polynomial Reduce(Product& a)
{
    constexpr int kTopWord = kDegree / 64;
    constexpr int kTopBit = kDegree % 64;
    constexpr int kBlock = (kDegree - kLowerTerms[0] - 64) / 64 + 1;
    static_assert(64 * (kBlock - 1) + 63 < kDegree - kLowerTerms[0]);
    for (int top = 2 * kWords - 1; top > kTopWord; top -= kBlock) {
        const int low = std::max(top - kBlock + 1, kTopWord + 1);
        std::uint64_t high[kBlock] = {};
        bool any = false;
        for (int w = low; w <= top; ++w) {
            high[w - low] = a[w];
            any |= a[w] != 0;
            a[w] = 0;
        }
        if (!any)
            continue;
        // The block moved up by each offset a term can give, then one XOR
        // of whole words per term: the offset of a term is the same in
        // every block. A short block is padded with zeros, so every loop
        // has a fixed length.
        std::uint64_t shifted[64][kBlock + 1];
        for (int u = 0; u < kTermOffsets.usedCount; ++u) {
            const int offset = kTermOffsets.used[u];
            std::uint64_t* __restrict out = shifted[offset];
            out[0] = high[0] << offset;
            for (int k = 1; k < kBlock; ++k)
                out[k] = high[k] << offset | (offset == 0 ? 0 : high[k - 1] >> (64 - offset));
            out[kBlock] = offset == 0 ? 0 : high[kBlock - 1] >> (64 - offset);
        }
        for (int t = 0; t < kTermCount; ++t) {
            const int position = 64 * low - kDegree + kLowerTerms[t]; // where bit 0 of high[0] lands, >= 0
            const std::uint64_t* __restrict in = shifted[kTermOffsets.of[t]];
            std::uint64_t* __restrict out = &a[position / 64];
            for (int k = 0; k <= kBlock; ++k)
                out[k] ^= in[k];
        }
    }
    const std::uint64_t high = a[kTopWord] & ~((std::uint64_t{1} << kTopBit) - 1);
    a[kTopWord] &= (std::uint64_t{1} << kTopBit) - 1;
    if (high != 0)
        for (const int term : kLowerTerms)
            XorAt(a, 64 * kTopWord - kDegree + term, high);
    Polynomial result;
    for (int k = 0; k < kWords; ++k)
        result[k] = a[k];
    return result;
}

Polynomial Square(const Polynomial& a)
{
    Product product{};
    for (int k = 0; k < kWords; ++k) {
        product[2 * k] = SpreadBits(static_cast<std::uint32_t>(a[k]));
        product[2 * k + 1] = SpreadBits(static_cast<std::uint32_t>(a[k] >> 32));
    }
    return Reduce(product);
}

Polynomial TimesX(const Polynomial& a)
{
    Product product{};
    for (int k = 0; k < kWords; ++k) {
        product[k] ^= a[k] << 1;
        product[k + 1] ^= a[k] >> 63;
    }
    return Reduce(product);
}

// x^exponent mod p.
Polynomial PowerOfX(std::uint64_t exponent)
{
    Polynomial result{};
    result[0] = 1;
    for (int bit = 63 - std::countl_zero(exponent); bit >= 0; --bit) {
        result = Square(result);
        if ((exponent >> bit) & 1u)
            result = TimesX(result);
    }
    return result;
}

int Degree(const Polynomial& g)
{
    for (int k = kWords - 1; k >= 0; --k)
        if (g[k] != 0)
            return 64 * k + 63 - std::countl_zero(g[k]);
    return -1;
}

constexpr int kN = MersenneTwister69069::kStateSize;
constexpr int kM = MersenneTwister69069::kShift;

// The jump polynomial is read kDigitBits coefficients at a time: Horner's
// scheme over digits, r = F^kDigitBits(r) + d(F) s, with d(F) s for every
// digit d taken from a table. F^b s is the start window moved on b words, so
// the table is XORs of shifted copies of one short run, and a jump adds some
// 2,500 windows instead of the 10,000 that one coefficient at a time adds.
constexpr int kDigitBits = 6;
constexpr int kDigits = 1 << kDigitBits;

int Digit(const Polynomial& g, int index)
{
    const int bit = index * kDigitBits;
    std::uint64_t bits = g[bit / 64] >> (bit % 64);
    if (bit % 64 + kDigitBits > 64 && bit / 64 + 1 < kWords)
        bits |= g[bit / 64 + 1] << (64 - bit % 64);
    return static_cast<int>(bits & (kDigits - 1));
}

// table[d * kN ..] = d(F) s for every digit d, from s and the next
// kDigitBits - 1 words of the recurrence.
void DigitTable(const std::uint32_t* window, std::uint32_t* __restrict table)
{
    std::uint32_t run[kN + kDigitBits - 1];
    std::copy(window, window + kN, run);
    for (int b = 0; b + 1 < kDigitBits; ++b)
        run[kN + b] = MersenneTwister69069::Twist(run[b], run[b + 1], run[b + kM]);
    std::fill(table, table + kN, 0u);
    for (int d = 1; d < kDigits; ++d) {
        const int top = 31 - std::countl_zero(static_cast<std::uint32_t>(d));
        const std::uint32_t* rest = table + (d - (1 << top)) * kN;
        const std::uint32_t* shifted = run + top;
        std::uint32_t* entry = table + d * kN;
        for (int k = 0; k < kN; ++k)
            entry[k] = rest[k] ^ shifted[k];
    }
}

// Horner's scheme over a run of the recurrence laid out flat: r[p .. p+kN-1]
// is the current window, each step appends the next word at r[p + kN], and
// the additions fall on whole runs of words with no wrapping, which the
// compiler turns into wide XORs.
inline __attribute__((always_inline)) void HornerBody(const Polynomial& g, const std::uint32_t* __restrict table,
                                                      std::uint32_t* __restrict r)
{
    int p = 0;
    for (int k = 0; k < kN; ++k)
        r[k] = 0;
    for (int digit = Degree(g) / kDigitBits; digit >= 0; --digit) {
        for (int b = 0; b < kDigitBits; ++b, ++p)
            r[p + kN] = MersenneTwister69069::Twist(r[p], r[p + 1], r[p + kM]);
        if (const int d = Digit(g, digit); d != 0) {
            const std::uint32_t* entry = table + d * kN;
            for (int k = 0; k < kN; ++k)
                r[p + k] ^= entry[k];
        }
    }
    for (int k = 0; k < kN; ++k)
        r[k] = r[p + k];
}

void Horner(const Polynomial& g, const std::uint32_t* table, std::uint32_t* r)
{
    HornerBody(g, table, r);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void HornerAvx2(const Polynomial& g, const std::uint32_t* table, std::uint32_t* r)
{
    HornerBody(g, table, r);
}

__attribute__((target("avx512f"))) void HornerAvx512(const Polynomial& g, const std::uint32_t* table,
                                                     std::uint32_t* r)
{
    HornerBody(g, table, r);
}
#endif

// window[0 .. kN-1], oldest word first, moved on by `steps` words of the
// recurrence (up to the low bits of the oldest word, see above).
void JumpWindow(std::uint32_t* window, std::uint64_t steps)
{
    const Polynomial g = PowerOfX(steps);
    // Every entry is written before it is read.
    const std::unique_ptr<std::uint32_t[]> table(new std::uint32_t[kDigits * kN]);
    DigitTable(window, table.get());
    const int digits = Degree(g) / kDigitBits + 1;
    std::vector<std::uint32_t> run(static_cast<std::size_t>(kN + digits * kDigitBits));
#if defined(__x86_64__)
    if (WidestInstructionSet() >= InstructionSet::kAvx512)
        HornerAvx512(g, table.get(), run.data());
    else if (WidestInstructionSet() >= InstructionSet::kAvx2)
        HornerAvx2(g, table.get(), run.data());
    else
        Horner(g, table.get(), run.data());
#else
    Horner(g, table.get(), run.data());
#endif
    for (int k = 0; k < kN; ++k)
        window[k] = run[static_cast<std::size_t>(k)];
}

// Below this many regenerations, regenerating is cheaper than jumping.
constexpr std::uint64_t kSteppedRegenerations = 2048;

} // namespace

void MersenneTwister69069::Discard(std::uint64_t count)
{
    if (index_ == kNeverSeeded)
        Seed(kDefaultSeed);
    // state_ holds 624 consecutive words of the recurrence and index_ says
    // how many of them are drawn; the target lies `regenerations` windows on.
    const std::uint64_t target = static_cast<std::uint64_t>(index_) + count;
    const std::uint64_t regenerations = target / kStateSize;
    if (regenerations > kSteppedRegenerations) {
        JumpWindow(state_, (regenerations - 1) * kStateSize);
        Regenerate();
    } else {
        for (std::uint64_t k = 0; k < regenerations; ++k)
            Regenerate();
    }
    index_ = static_cast<int>(target % kStateSize);
}

} // namespace ls::detail
