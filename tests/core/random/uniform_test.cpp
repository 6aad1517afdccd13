/*
 * Checks the way from a 32-bit generator word to a simulated observation: the words, their scaling
 * to a double between 0 and 1 with both ends included, and the transform of that uniform by
 * distribution code. The words are compared with a second, plainly written MT19937, the scaling
 * with the 80-bit product where the platform has one, and the draws with both of these put
 * together. Death tests at the end cover an unknown distribution code, with the fatal error
 * handler left alone and replaced.
 */
#include "core/random/fatal_error.h"
#include "core/random/mersenne_twister.h"
#include "core/random/uniform.h"
#include "core/random/uniform_detail.h"

#include "../../generator_position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using ls::detail::MersenneTwister69069;

// MT19937 written the plain way, with the state index taken modulo 624 and
// the whole state regenerated at once, to check the engine against.
class PlainMt19937 {
public:
    // Fills the state by repeated multiplication modulo 2^32: seed 1 gives 1, 69069, then
    // 475559465, which is 69069 squared less 2^32. The seed must not be 0, which would make the
    // whole state and every word after it 0.
    explicit PlainMt19937(std::uint32_t seed)
    {
        mt_[0] = seed;
        for (int i = 1; i < 624; ++i)
            mt_[i] = static_cast<std::uint32_t>((69069ull * mt_[i - 1]) & 0xFFFFFFFFull);
    }

    // Regenerates the whole state, then hands out its words until count is reached. Each call
    // starts with a regeneration and so skips what the last call left of a block; the tests call
    // it once per object.
    std::vector<std::uint32_t> Words(int count)
    {
        static const std::uint32_t mag01[2] = {0u, 0x9908B0DFu};
        std::vector<std::uint32_t> out;
        while (static_cast<int>(out.size()) < count) {
            for (int k = 0; k < 624; ++k) {
                // Joins the top bit of one word to the low 31 bits of the next. The update is in
                // place and its order matters: from k = 227 on, (k + 397) % 624 reads words
                // already renewed, and k = 623 takes its low bits from the new mt_[0].
                const std::uint32_t y = (mt_[k] & 0x80000000u) | (mt_[(k + 1) % 624] & 0x7FFFFFFFu);
                mt_[k] = mt_[(k + 397) % 624] ^ (y >> 1) ^ mag01[y & 1u];
            }
            for (int k = 0; k < 624 && static_cast<int>(out.size()) < count; ++k) {
                // Tempering works on a copy, because the next regeneration needs the untempered
                // state.
                std::uint32_t y = mt_[k];
                y ^= (y >> 11);
                y ^= (y << 7) & 0x9D2C5680u;
                y ^= (y << 15) & 0xEFC60000u;
                y ^= (y >> 18);
                out.push_back(y);
            }
        }
        return out;
    }

private:
    std::uint32_t mt_[624];
};

// The engine is taken by reference and moves on by count words, which the reseeding test relies on
// to leave it inside a block.
std::vector<std::uint32_t> EngineWords(MersenneTwister69069& engine, int count)
{
    std::vector<std::uint32_t> out(count);
    for (auto& word : out)
        word = engine.NextWord();
    return out;
}

TEST(MersenneTwister, UnseededStartIsTheReferenceOutputForSeed4357)
{
    MersenneTwister69069 engine;
    const std::vector<std::uint32_t> words = EngineWords(engine, 2000);
    const std::vector<std::uint32_t> published = {3510405877u, 4290933890u, 2191955339u, 564929546u, 152112058u};
    EXPECT_EQ(std::vector<std::uint32_t>(words.begin(), words.begin() + 5), published);

    // Three regenerations' worth, the first one between word 624 and 625.
    EXPECT_EQ(words, PlainMt19937(4357).Words(2000));
    // Words 624 to 626 open the second block. An engine that failed to regenerate would repeat
    // words 0 to 2, and one stuck in place would repeat the word before.
    for (int k = 624; k <= 626; ++k) {
        EXPECT_NE(words[k], words[k - 624]) << k;
        EXPECT_NE(words[k], words[k - 1]) << k;
    }
}

TEST(MersenneTwister, ExplicitSeedRestartsTheSequence)
{
    MersenneTwister69069 unseeded;
    const std::vector<std::uint32_t> start = EngineWords(unseeded, 700);

    MersenneTwister69069 fresh;
    fresh.Seed(4357);
    EXPECT_EQ(EngineWords(fresh, 700), start);

    // Reseeding a generator that is mid-way through its state.
    EngineWords(unseeded, 100);
    // After 800 words the engine stands 176 into its second block, so seeding has to drop the 448
    // words left there as well as refill the state.
    unseeded.Seed(4357);
    EXPECT_EQ(EngineWords(unseeded, 700), start);

    MersenneTwister69069 other;
    other.Seed(1);
    EXPECT_EQ(EngineWords(other, 5), PlainMt19937(1).Words(5));
}

TEST(ScaleWord, ClosedUnitInterval)
{
    EXPECT_EQ(ls::detail::ScaleWord(0), 0.0);
    EXPECT_EQ(ls::detail::ScaleWord(0xFFFFFFFFu), 1.0);
    EXPECT_EQ(ls::detail::ScaleWordEmulated(0), 0.0);
    EXPECT_EQ(ls::detail::ScaleWordEmulated(0xFFFFFFFFu), 1.0);
    // The neighbours of the two end words must not round onto the ends.
    EXPECT_LT(ls::detail::ScaleWord(0xFFFFFFFEu), 1.0);
    EXPECT_GT(ls::detail::ScaleWord(1), 0.0);
}

TEST(ScaleWord, EmulationMatchesTheExtendedProduct)
{
    if constexpr (!ls::detail::kHasExtendedLongDouble)
        GTEST_SKIP() << "long double is not the 80-bit format here; nothing to compare with";

    // Words whose extended product rounds differently from the correctly
    // rounded quotient word / (2^32 - 1): a plain double division gets them wrong.
    const std::uint32_t doubleRounded[] = {1610614271u, 1610616319u, 1610618367u, 1610632703u};
    for (const std::uint32_t word : doubleRounded) {
        // Confirms that the word is one of the hard ones; otherwise the next check would show
        // nothing special.
        EXPECT_NE(ls::detail::ScaleWordExtended(word), static_cast<double>(word) / 4294967295.0) << word;
        EXPECT_EQ(ls::detail::ScaleWordEmulated(word), ls::detail::ScaleWordExtended(word)) << word;
    }

    const std::uint32_t edges[] = {0u, 1u, 2u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (const std::uint32_t word : edges)
        EXPECT_EQ(ls::detail::ScaleWordEmulated(word), ls::detail::ScaleWordExtended(word)) << word;

    MersenneTwister69069 engine;
    int mismatches = 0;
    // The multiplier 1073 is odd, so the stepped words meet every residue of the low 21 bits. The
    // last one is 4,291,998,927, still below 2^32, so none wraps.
    for (int k = 0; k < 4'000'000; ++k) {
        const std::uint32_t word = engine.NextWord();
        mismatches += ls::detail::ScaleWordEmulated(word) != ls::detail::ScaleWordExtended(word);
        // Every residue of the low bits, where the roundings decide.
        const std::uint32_t stepped = static_cast<std::uint32_t>(k) * 1073u;
        mismatches += ls::detail::ScaleWordEmulated(stepped) != ls::detail::ScaleWordExtended(stepped);
    }
    EXPECT_EQ(mismatches, 0);
}

// The vector path sums two products and hands the words near a rounding
// midpoint to ScaleWord: every residue of the low bits around it, at every
// bit length, words from the generator, the ends, and lengths that leave a
// tail of single words.
TEST(ScaleWords, SameAsScaleWordForEveryWord)
{
    std::vector<std::uint32_t> words = {0u, 1u, 2u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu,
                                        1610614271u, 1610616319u, 1610618367u, 1610632703u};
    for (std::uint32_t word = 0; word < (1u << 16); ++word)
        words.push_back(word);
    for (int length = 12; length <= 32; ++length)
        for (std::uint32_t high = 0; high < 64; ++high)
            for (std::uint32_t low = 0x3F0; low <= 0x410; ++low) {
                // Builds a word of exactly length bits: the top bit, scattered middle bits clear
                // of the low 11, and low within 16 of 0x400, the half of 2^11. At length 12 there
                // is no room for middle bits, so the 64 values of high only repeat the same words.
                const std::uint64_t top = std::uint64_t{1} << (length - 1);
                const std::uint64_t middle = (high * 0x9E3779B9u) & (top - 1) & ~std::uint64_t{0x7FF};
                words.push_back(static_cast<std::uint32_t>(top | middle | low));
            }
    MersenneTwister69069 engine;
    for (int k = 0; k < 1'000'000; ++k) {
        words.push_back(engine.NextWord());
        words.push_back(static_cast<std::uint32_t>(k) * 1073u);
    }
    // The list has 2,109,899 words, so these offsets leave 3, 2 and 6 words beyond a multiple of
    // 8.
    for (const std::size_t offset : {0, 1, 5}) {
        std::vector<double> scaled(words.size() - offset);
        ls::detail::ScaleWords(words.data() + offset, scaled.data(), scaled.size());
        int mismatches = 0;
        // Comparing bit patterns also tells -0.0 from 0.0, which == would not.
        for (std::size_t k = 0; k < scaled.size(); ++k)
            mismatches += std::bit_cast<std::uint64_t>(scaled[k]) !=
                          std::bit_cast<std::uint64_t>(ls::detail::ScaleWord(words[k + offset]));
        EXPECT_EQ(mismatches, 0) << "offset " << offset;
    }
}

// Explicit seeding gives the reference sequence.
TEST(NextUniform, SeedingGivesTheScaledReferenceWords)
{
    // 630 words reach past the end of the first block at 624.
    const std::vector<std::uint32_t> words = PlainMt19937(4357).Words(630);
    ls::UniformGenerator generator;
    generator.Seed(4357);
    for (int k = 0; k < 630; ++k)
        ASSERT_EQ(ls::NextUniform(generator), ls::detail::ScaleWordEmulated(words[k])) << k;
}

// A new generator's first draw seeds it with 4357 by itself; reseeding
// starts the sequence over.
TEST(NextUniform, NewGeneratorStartsAtSeed4357)
{
    const std::vector<std::uint32_t> words = PlainMt19937(4357).Words(3);
    ls::UniformGenerator generator;
    EXPECT_TRUE(NeverDrawn(generator));
    for (const std::uint32_t word : words)
        EXPECT_EQ(ls::NextUniform(generator), ls::detail::ScaleWordEmulated(word));
    EXPECT_FALSE(NeverDrawn(generator));
    generator.Seed(4357);
    EXPECT_EQ(ls::NextUniform(generator), ls::detail::ScaleWordEmulated(words[0]));
}

// Generators are values: drawing from one never moves another, and a copy
// goes on exactly where its original stood.
TEST(NextUniform, GeneratorsShareNothing)
{
    ls::UniformGenerator a;
    ls::UniformGenerator b;
    a.Seed(11);
    b.Seed(11);
    // b stays at the seed as the reference: if the two shared state, a would not be found 700
    // draws ahead of it.
    for (int k = 0; k < 700; ++k)
        ls::NextUniform(a);
    EXPECT_TRUE(MovedOnBy(b, a, 700));
    const ls::UniformGenerator copy = a;
    ls::NextUniform(a);
    EXPECT_TRUE(MovedOnBy(copy, a, 1));
}

TEST(SimulatedValue, EndsOfTheUnitInterval)
{
    struct Case {
        int distribution;
        double u;
        double expected;
    };
    const double shift = 0.25;
    // Each expected value is exact: triangular at 0.25 is 1 - 0.5 + 0.25 = 0.75, and exponential
    // at 0.1 is -log10(0.1) + 0.25 = 1.25.
    const Case cases[] = {
        {ls::kUniformData, 0.0, 0.25},     {ls::kUniformData, 1.0, 1.25},
        {ls::kTriangularData, 0.0, 1.25},  {ls::kTriangularData, 1.0, 0.25},
        {ls::kExponentialData, 1.0, 0.25}, {ls::kExponentialData, 0.1, 1.25},
        {ls::kTriangularData, 0.25, 0.75},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ls::detail::TransformUniform(c.distribution, c.u, shift), c.expected)
            << c.distribution << " " << c.u;

    // A uniform of exactly 0 can occur, since word 0 scales to 0.0. isinf accepts either sign, so
    // the second check rules out minus infinity.
    const double infinite = ls::detail::TransformUniform(ls::kExponentialData, 0.0, shift);
    EXPECT_TRUE(std::isinf(infinite));
    EXPECT_GT(infinite, std::numeric_limits<double>::max());
}

TEST(SimulatedValue, OneDrawThroughTheDistribution)
{
    for (const int distribution : {ls::kUniformData, ls::kExponentialData, ls::kTriangularData}) {
        ls::UniformGenerator generator;
        generator.Seed(2024);
        const MersenneTwister69069 before = generator;
        const double u = ls::NextUniform(generator);
        generator = before;
        const double value = ls::SimulatedValue(generator, distribution, 0.3);
        EXPECT_TRUE(MovedOnBy(before, generator, 1));
        // Written with the shift added last, since the comparison is exact and another grouping
        // could round differently.
        const double expected = distribution == ls::kUniformData       ? u + 0.3
                                : distribution == ls::kExponentialData ? -std::log10(u) + 0.3
                                                                       : (1.0 - std::sqrt(u)) + 0.3;
        EXPECT_EQ(value, expected) << distribution;
    }
}

// Writes to stderr because EXPECT_EXIT matches its pattern against the child's stderr, and ends
// the process itself.
void PrintingHandler(const std::string& message, const std::string& caption)
{
    std::fprintf(stderr, "handler saw [%s] [%s]\n", message.c_str(), caption.c_str());
    std::exit(1);
}

// Comes back to its caller, so the exit code 1 expected below has to come from the code that
// called the handler.
void ReturningHandler(const std::string& message, const std::string&)
{
    std::fprintf(stderr, "returning after [%s]\n", message.c_str());
}

TEST(SimulatedValueDeathTest, BadDistributionCodeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ls::UniformGenerator generator;
    EXPECT_EXIT(ls::SimulatedValue(generator, 3, 0.0), ::testing::ExitedWithCode(1), "Ortomalla: Error Fatal");
    // The handler is set inside the statement, which runs in the child process, so the parent and
    // the next case are not affected.
    EXPECT_EXIT(
        {
            ls::SetFatalErrorHandler(PrintingHandler);
            ls::SimulatedValue(generator, -1, 0.0);
        },
        ::testing::ExitedWithCode(1), "handler saw \\[Error Fatal\\] \\[Ortomalla\\]");
    EXPECT_EXIT(
        {
            ls::SetFatalErrorHandler(ReturningHandler);
            ls::SimulatedValue(generator, 7, 0.0);
        },
        ::testing::ExitedWithCode(1), "returning after \\[Error Fatal\\]");
}

} // namespace
