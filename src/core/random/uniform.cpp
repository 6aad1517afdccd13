#include "core/random/uniform.h"

#include "core/random/fatal_error.h"
#include "core/random/instruction_set.h"
#include "core/random/mersenne_twister.h"
#include "core/random/uniform_detail.h"

#include <cstring>

namespace ls {

double NextUniform(UniformGenerator& generator)
{
    return detail::ScaleWord(generator.NextWord());
}

namespace detail {

namespace {

// ScaleWord on four words at once in vector registers, where the 80-bit
// product goes one word at a time.
//
// For 0 < w < 2^32 let L be the bit length of w and v = w 2^(32 - L), so
// 2^31 <= v < 2^32; scaling by a power of two commutes with the roundings,
// so it is enough to follow v. The scale factor is (2^63 + 2^31 + 1) 2^-95
// (see ScaleWordEmulated), so the exact product is P 2^-95 with
//     P = v 2^63 + v 2^31 + v.
// ScaleWord rounds P to 64 significant bits, dropping its low 31 bits, then
// to 53, dropping 11 more. With X = v 2^32 + v, the part of P above its low
// 31 bits is X + 1 (v's top bit reaches the 2^31 place), so the first
// rounding gives X + 1 or X + 2, and the second rounds that at 2^11.
// The sum of the doubles w 2^-32 and w 2^-64 is X 2^-64 2^(L - 32)
// exactly, rounded once at the same place; the two results can differ only
// when X mod 2^11 (= v mod 2^11) is within 2 of the midpoint 2^10, that
// is 2^10 - 2, 2^10 - 1 or 2^10: below that both round down, above it both
// round up (a carry out of the low 11 bits included). Such words, about one
// in 700, are flagged by the bits of the double w, whose fraction field
// holds (v - 2^31) 2^21, and those go through ScaleWord itself. w = 0
// gives 0 and w = 2^32 - 1 gives 1 by the sum too. (Every one of the 2^32
// words was checked against the 80-bit product.)
// Sixteen words, whose flags are looked at together.
inline __attribute__((always_inline)) void ScaleSixteenBody(const std::uint32_t* words, double* out)
{
    using Words = std::uint32_t __attribute__((vector_size(16)));
    using Wide = std::uint64_t __attribute__((vector_size(32)));
    using Doubles = double __attribute__((vector_size(32)));
    constexpr std::uint64_t kTwo52 = 0x4330000000000000u; // the bits of 2^52
    Wide near = {};
    for (int k = 0; k < 16; k += 4) {
        Words narrow;
        std::memcpy(&narrow, words + k, sizeof narrow);
        // 2^52 + w is exact with w in its low bits; less 2^52 it is w itself.
        const Doubles w = reinterpret_cast<Doubles>(__builtin_convertvector(narrow, Wide) | kTwo52) - 0x1p52;
        const Doubles scaled = w * 0x1p-32 + w * 0x1p-64;
        std::memcpy(out + k, &scaled, sizeof scaled);
        // v mod 2^11 + 2 in {2^10, ..., 2^10 + 2}, and 2^10 + 3 (which would
        // not need it) with them.
        near |= ((reinterpret_cast<Wide>(w) + (std::uint64_t{2} << 21)) & (std::uint64_t{0x7FC} << 21)) ==
                (std::uint64_t{0x400} << 21);
    }
    if (near[0] | near[1] | near[2] | near[3]) [[unlikely]]
        for (int k = 0; k < 16; ++k)
            out[k] = ScaleWord(words[k]);
}

inline __attribute__((always_inline)) void ScaleWordsBody(const std::uint32_t* words, double* out, std::size_t count)
{
    for (; count >= 16; count -= 16, words += 16, out += 16)
        ScaleSixteenBody(words, out);
    for (; count > 0; --count)
        *out++ = ScaleWord(*words++);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void ScaleWordsAvx2(const std::uint32_t* words, double* out, std::size_t count)
{
    ScaleWordsBody(words, out, count);
}
#endif

} // namespace

void ScaleWords(const std::uint32_t* words, double* out, std::size_t count)
{
#if defined(__x86_64__)
    if (WidestInstructionSet() >= InstructionSet::kAvx2)
        return ScaleWordsAvx2(words, out, count);
#endif
    ScaleWordsBody(words, out, count);
}

} // namespace detail

double SimulatedValue(UniformGenerator& generator, int distribution, double shift)
{
    const double u = NextUniform(generator);
    if (!detail::IsDataDistribution(distribution))
        ReportFatalError("Error Fatal", "Ortomalla");
    return detail::TransformUniform(distribution, u, shift);
}

} // namespace ls
