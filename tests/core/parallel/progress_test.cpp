/*
 * Runs ForEachBlock on counting jobs to fix what callers rely on: which blocks run and on which
 * worker index, how a job's exception comes back, and when a cancel flag takes effect.
 */
#include "core/parallel/progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ForEachBlock, RunsEveryBlockOnceOnAsManyWorkersAsAsked)
{
    for (const std::uint64_t blocks : {0u, 1u, 3u, 1000u})
        for (const int threads : {1, 2, 7}) {
            SCOPED_TRACE(std::to_string(blocks) + " blocks, " + std::to_string(threads) + " threads");
            // The counters are atomic so that a block wrongly run by two workers at once would
            // still be counted twice.
            std::vector<std::atomic<int>> runs(blocks);
            std::vector<int> workerOf(blocks, -1);
            ls::ForEachBlock(blocks, threads, {}, [&](std::uint64_t block, int worker) {
                ++runs[block];
                workerOf[block] = worker;
            });
            for (std::uint64_t b = 0; b < blocks; ++b) {
                EXPECT_EQ(runs[b], 1);
                EXPECT_GE(workerOf[b], 0);
                EXPECT_LT(workerOf[b], threads);
            }
        }
}

TEST(ForEachBlock, RethrowsTheJobsFailureAndStopsWhenAsked)
{
    EXPECT_THROW(ls::ForEachBlock(500, 4, {},
                                  [](std::uint64_t block, int) {
                                      if (block == 123)
                                          throw std::invalid_argument("bad block");
                                  }),
                 std::invalid_argument);

    std::atomic<bool> stop{true};
    ls::Progress progress;
    // Progress keeps a pointer to the flag, so clearing stop later readies the same object for the
    // second run.
    progress.cancel = &stop;
    std::atomic<int> ran{0};
    EXPECT_THROW(ls::ForEachBlock(100, 3, progress, [&](std::uint64_t, int) { ++ran; }), ls::Cancelled);
    EXPECT_EQ(ran, 0);
    // A stop that comes after the last block changes nothing.
    stop = false;
    progress.report = [&](double done) {
        if (done == 1.0)
            stop = true;
    };
    EXPECT_NO_THROW(ls::ForEachBlock(100, 3, progress, [&](std::uint64_t, int) { ++ran; }));
    // The cancelled run left ran at 0, so 100 counts this run alone.
    EXPECT_EQ(ran, 100);
}

} // namespace
