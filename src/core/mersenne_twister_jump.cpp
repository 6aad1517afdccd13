// Jump-ahead for MT19937: the state `count` words on is g(F) applied to the
// state, where F is one step of the recurrence and g(x) = x^count modulo the
// characteristic polynomial p of F over GF(2) (Cayley-Hamilton: p(F) = 0).
// g is found by squaring and multiplying by x modulo p, and g(F) is applied
// by Horner's scheme, r = F(r) + g_i s from the highest coefficient down,
// with the generator's own Twist as F. A jump costs some 20,000 steps and
// half as many additions of a state, about as much as drawing two million
// words: small distances are simply stepped.
//
// The state here is a window of 624 consecutive words of the recurrence.
// The low 31 bits of its oldest word are not part of the 19937-bit state (no
// later word depends on them), and g(F) may leave them wrong; the window
// reached is therefore one regeneration short of the target, and the
// regeneration, which reads only the top bit of that word, gives the exact
// words.

#include "core/instruction_set.h"
#include "core/mersenne_twister.h"

#include <algorithm>
#include <array>
#include <bit>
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
        const int count = top - low + 1;
        for (const int term : kLowerTerms) {
            const int position = 64 * low - kDegree + term; // where bit 0 of high[0] lands, >= 0
            const int index = position / 64;
            const int offset = position % 64;
            if (offset == 0) {
                for (int k = 0; k < count; ++k)
                    a[index + k] ^= high[k];
            } else {
                for (int k = 0; k < count; ++k) {
                    a[index + k] ^= high[k] << offset;
                    a[index + k + 1] ^= high[k] >> (64 - offset);
                }
            }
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

bool Coefficient(const Polynomial& g, int i) { return (g[i / 64] >> (i % 64)) & 1u; }

int Degree(const Polynomial& g)
{
    for (int k = kWords - 1; k >= 0; --k)
        if (g[k] != 0)
            return 64 * k + 63 - std::countl_zero(g[k]);
    return -1;
}

constexpr int kN = MersenneTwister69069::kStateSize;
constexpr int kM = MersenneTwister69069::kShift;

// Horner's scheme over a run of the recurrence laid out flat: r[p .. p+kN-1]
// is the current window, each step appends the next word at r[p + kN], and
// the additions of the start window fall on whole runs of words with no
// wrapping, which the compiler turns into wide XORs.
inline __attribute__((always_inline)) void HornerBody(const Polynomial& g, const std::uint32_t* __restrict window,
                                                      std::uint32_t* __restrict r)
{
    int p = 0;
    for (int k = 0; k < kN; ++k)
        r[k] = 0;
    for (int i = Degree(g); i >= 0; --i) {
        r[p + kN] = MersenneTwister69069::Twist(r[p], r[p + 1], r[p + kM]);
        ++p;
        if (Coefficient(g, i))
            for (int k = 0; k < kN; ++k)
                r[p + k] ^= window[k];
    }
    for (int k = 0; k < kN; ++k)
        r[k] = r[p + k];
}

void Horner(const Polynomial& g, const std::uint32_t* window, std::uint32_t* r)
{
    HornerBody(g, window, r);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void HornerAvx2(const Polynomial& g, const std::uint32_t* window, std::uint32_t* r)
{
    HornerBody(g, window, r);
}
#endif

// window[0 .. kN-1], oldest word first, moved on by `steps` words of the
// recurrence (up to the low bits of the oldest word, see above).
void JumpWindow(std::uint32_t* window, std::uint64_t steps)
{
    const Polynomial g = PowerOfX(steps);
    std::vector<std::uint32_t> run(static_cast<std::size_t>(kN + kDegree + 1));
#if defined(__x86_64__)
    if (WidestInstructionSet() >= InstructionSet::kAvx2)
        HornerAvx2(g, window, run.data());
    else
        Horner(g, window, run.data());
#else
    Horner(g, window, run.data());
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
