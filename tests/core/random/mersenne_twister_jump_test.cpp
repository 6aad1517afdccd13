#include "core/random/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using ls::detail::MersenneTwister69069;

std::vector<std::uint32_t> NextWords(MersenneTwister69069 engine, int count)
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(count));
    for (auto& word : out)
        word = engine.NextWord();
    return out;
}

// Two generators are the same when their next words are: 1300 of them span
// two regenerations, which read every bit of the state.
void ExpectSameFuture(const MersenneTwister69069& jumped, const MersenneTwister69069& stepped, const char* what,
                      std::uint64_t count)
{
    EXPECT_EQ(NextWords(jumped, 1300), NextWords(stepped, 1300)) << what << ", " << count << " words on";
}

// Engines at several places in their sequence: never seeded (the first draw
// seeds), just seeded, and part of the way through a block of 624 words.
struct Start {
    const char* what;
    MersenneTwister69069 engine;
};

std::vector<Start> Starts()
{
    std::vector<Start> starts;
    starts.push_back({"unseeded", MersenneTwister69069()});
    MersenneTwister69069 seeded;
    seeded.Seed(4357);
    starts.push_back({"seeded 4357", seeded});
    for (const int drawn : {1, 623, 624, 1000}) {
        MersenneTwister69069 engine;
        engine.Seed(12345);
        for (int k = 0; k < drawn; ++k)
            engine.NextWord();
        starts.push_back({drawn == 1 ? "1 drawn" : drawn == 623 ? "623 drawn" : drawn == 624 ? "624 drawn" : "1000 drawn",
                          engine});
    }
    return starts;
}

TEST(MersenneTwisterDiscard, SameWordsAsSteppingWordByWord)
{
    // Short moves, and jumps far enough to go through the polynomial: onto,
    // just before and just after the end of a block of 624 words.
    const std::uint64_t kFar = 624ull * 3000;
    const std::uint64_t counts[] = {0, 1, 623, 624, 625, 2048 * 624 + 1, kFar - 1, kFar, kFar + 1, 4'999'999};
    for (const Start& start : Starts()) {
        MersenneTwister69069 stepped = start.engine;
        std::uint64_t done = 0;
        for (const std::uint64_t count : counts) {
            for (; done < count; ++done)
                stepped.NextWord();
            MersenneTwister69069 jumped = start.engine;
            jumped.Discard(count);
            ExpectSameFuture(jumped, stepped, start.what, count);
        }
    }
}

TEST(MersenneTwisterDiscard, JumpsAddUp)
{
    MersenneTwister69069 once;
    once.Seed(99);
    MersenneTwister69069 twice = once;
    once.Discard(7'000'001);
    twice.Discard(3'000'000);
    twice.Discard(4'000'001);
    ExpectSameFuture(once, twice, "3,000,000 then 4,000,001", 7'000'001);
}

} // namespace
