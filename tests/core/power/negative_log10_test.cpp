#include "core/random/mersenne_twister.h"
#include "core/power/negative_log10.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using ls::detail::MersenneTwister69069;

TEST(NegativeLog10Estimate, WithinItsToleranceOfTheLogarithm)
{
    const auto error = [](std::uint32_t word) {
        return std::fabs(ls::detail::NegativeLog10Estimate(word) - -std::log10(ls::detail::ScaleWord(word)));
    };
    EXPECT_EQ(ls::detail::NegativeLog10Estimate(0), std::numeric_limits<double>::infinity());
    EXPECT_LE(error(0xFFFFFFFFu), ls::detail::kNegativeLog10Tolerance); // u = 1

    // Around every power of two and every end of a chord: the worst
    // error of a chord lies in its middle, the table's mistakes at its ends.
    std::vector<std::uint32_t> words;
    for (int e = 0; e < 32; ++e) {
        const std::uint64_t power = std::uint64_t{1} << e;
        const int pieces = std::min(e, ls::detail::NegativeLog10Table::kBits);
        for (std::uint64_t j = 0; j < (std::uint64_t{1} << pieces); ++j) {
            const std::uint64_t end = power + (j << (e - pieces));
            const std::uint64_t middle = end + ((std::uint64_t{1} << (e - pieces)) >> 1);
            for (const std::uint64_t word : {end - 1, end, end + 1, middle})
                if (word >= 1 && word <= 0xFFFFFFFFu)
                    words.push_back(static_cast<std::uint32_t>(word));
        }
    }
    MersenneTwister69069 engine;
    for (int k = 0; k < 1'000'000; ++k)
        words.push_back(engine.NextWord());
    double worst = 0.0;
    for (const std::uint32_t word : words)
        worst = std::max(worst, error(word));
    EXPECT_LE(worst, ls::detail::kNegativeLog10Tolerance);
    EXPECT_GT(worst, 0.0); // an estimate, not std::log10 under another name
}

} // namespace
