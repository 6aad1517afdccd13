#include "core/exact/exact_cache.h"
#include "core/exact/exact_four.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"

#include "../../temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <sys/stat.h>
#include <sys/wait.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

using ls::ExactCounts;
using ls::ExactTablesFour;

bool Close(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)); }

// Every sequence beginning with `prefix`, by std::next_permutation over the
// places left: a walk independent of the builder's.
ExactCounts DirectCount(ls::SequenceStatistic statistic, const std::vector<int>& prefix)
{
    std::vector<int> rest;
    for (int t = 1; t <= 4; ++t)
        for (int k = static_cast<int>(std::count(prefix.begin(), prefix.end(), t)); k < 4; ++k)
            rest.push_back(t);
    std::map<double, std::uint64_t> tally;
    std::uint64_t total = 0;
    std::vector<int> sequence = prefix;
    sequence.insert(sequence.end(), rest.begin(), rest.end());
    do {
        std::copy(rest.begin(), rest.end(), sequence.begin() + static_cast<std::ptrdiff_t>(prefix.size()));
        ++tally[statistic(sequence.data(), 4)];
        ++total;
    } while (std::next_permutation(rest.begin(), rest.end()));
    ExactCounts counts;
    counts.total = total;
    for (const auto& [value, count] : tally) {
        counts.value.push_back(value);
        counts.count.push_back(count);
    }
    return counts;
}

// The whole enumeration runs only in this test of the file (ctest runs every
// test in a process of its own): the load finds a damaged cache, builds the
// tables and writes them; everything about the full tables is checked here.
TEST(ExactFour, DamagedCacheIsRebuiltAndTheTablesHold)
{
    TempDir folder;
    folder.Write("exact-4x4.bin", "LSQEXCT4 damaged");
    const ExactTablesFour tables = ls::LoadOrBuildExactTablesFour(folder.Folder().string());

    for (const ExactCounts* counts : {&tables.c, &tables.m}) {
        EXPECT_EQ(counts->total, ls::kSequencesFour);
        EXPECT_EQ(std::accumulate(counts->count.begin(), counts->count.end(), std::uint64_t{0}), ls::kSequencesFour);
        EXPECT_TRUE(std::is_sorted(counts->value.begin(), counts->value.end()));
        for (const std::uint64_t count : counts->count)
            EXPECT_EQ(count % 24, 0u);
        double sum = 0.0;
        for (const double p : counts->Distribution().prob)
            sum += p;
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
    // The tail of the smallest value is every sequence, exactly.
    EXPECT_EQ(tables.c.UpperTail(tables.c.value.front()), 1.0);
    EXPECT_EQ(tables.m.UpperTail(0.0), 1.0);
    // M reaches 4/3 exactly when every treatment forms one run: the 4! orders
    // of the four runs. C and M are 0 or more.
    EXPECT_DOUBLE_EQ(tables.m.value.back(), 4.0 / 3.0);
    EXPECT_EQ(tables.m.count.back(), 24u);
    EXPECT_EQ(tables.m.UpperTail(4.0 / 3.0), 24.0 / ls::kSequencesFour);
    EXPECT_GE(tables.c.value.front(), 0.0);
    EXPECT_GE(tables.m.value.front(), 0.0);

    // The damaged file was replaced by a sound cache of these tables.
    const std::string path = ls::ExactCachePath(folder.Folder().string());
    EXPECT_EQ(ReadBytes(path), ls::ExactCacheBytes(tables));

    // The builder on parts of the enumeration against a direct walk. Canonical
    // prefixes holding three treatments: every sequence that begins with one
    // is canonical, so the direct walk sees the same set.
    const std::vector<std::vector<int>> prefixes = {
        {1, 1, 2, 3}, {1, 2, 3, 3, 1}, {1, 2, 1, 3, 4, 4}, {1, 2, 3, 4, 4, 3, 2}};
    for (const auto& prefix : prefixes)
        for (const auto statistic : {ls::SequenceC, ls::SequenceM}) {
            const ExactCounts built = ls::CountCanonicalFour(statistic, prefix);
            EXPECT_EQ(built, DirectCount(statistic, prefix));
            // Each of those values is in the full table with at least 24
            // times as many sequences.
            const ExactCounts& full = statistic == ls::SequenceC ? tables.c : tables.m;
            for (std::size_t k = 0; k < built.value.size(); k += 7) {
                const auto at = std::lower_bound(full.value.begin(), full.value.end(), built.value[k]);
                ASSERT_NE(at, full.value.end());
                ASSERT_EQ(*at, built.value[k]);
                EXPECT_GE(full.count[at - full.value.begin()], 24 * built.count[k]);
            }
        }

    // A sound cache is trusted as it stands: a cache of other (sound) tables
    // is what the next load returns.
    ExactTablesFour other;
    other.c = {{0.25}, {ls::kSequencesFour}, ls::kSequencesFour};
    other.m = {{0.5, 1.0}, {ls::kSequencesFour - 24, 24}, ls::kSequencesFour};
    folder.Write("exact-4x4.bin", ls::ExactCacheBytes(other));
    EXPECT_EQ(ls::LoadOrBuildExactTablesFour(folder.Folder().string()), other);

    // A named pipe at the cache path is no cache: opening it to read, or to
    // write the built tables into, would wait for a writer or a reader that
    // never comes. The load returns the built tables and leaves the pipe.
    ASSERT_TRUE(std::filesystem::remove(path));
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(ls::LoadOrBuildExactTablesFour(folder.Folder().string()), tables);
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// A build reports its progress and stops when asked: on one thread, from its
// first report (so no other thread can finish the work meanwhile); through
// the cache, asked before it starts, it writes no cache and leaves nothing
// in the process's tables, so the next call reads the cache written since.
TEST(ExactFour, AStoppedBuildThrowsAndWritesNoCache)
{
    std::atomic<bool> stop{false};
    std::vector<double> reports;
    const ls::Progress progress{[&](double done) {
                                    reports.push_back(done);
                                    stop = true;
                                },
                                &stop};
    EXPECT_THROW(ls::BuildExactTablesFour(1, progress), ls::Cancelled);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GT(reports[0], 0.0);
    EXPECT_LT(reports[0], 0.01);

    TempDir folder;
    const std::string path = ls::ExactCachePath(folder.Folder().string());
    reports.clear();
    EXPECT_THROW(ls::LoadOrBuildExactTablesFour(folder.Folder().string(), progress), ls::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_THROW(ls::SharedExactTablesFour(folder.Folder().string(), progress), ls::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(reports.empty());
    ExactTablesFour other;
    other.c = {{0.25}, {ls::kSequencesFour}, ls::kSequencesFour};
    other.m = {{0.5, 1.0}, {ls::kSequencesFour - 24, 24}, ls::kSequencesFour};
    folder.Write("exact-4x4.bin", ls::ExactCacheBytes(other));
    EXPECT_EQ(ls::SharedExactTablesFour(folder.Folder().string()), other);
}

TEST(ExactFourRenumbering, StatisticsDoNotChangeWhenTreatmentsAreRenumbered)
{
    std::array<int, 4> relabel = {1, 2, 3, 4};
    const std::vector<std::vector<int>> sequences = {
        {1, 1, 2, 3, 4, 2, 3, 4, 1, 2, 3, 4, 4, 3, 2, 1},
        {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4},
        {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4},
        {1, 2, 2, 1, 3, 3, 4, 1, 4, 2, 4, 3, 1, 2, 3, 4},
    };
    int renumberings = 0;
    do {
        ++renumberings;
        for (const auto& sequence : sequences) {
            std::vector<int> renumbered;
            for (const int t : sequence)
                renumbered.push_back(relabel[t - 1]);
            EXPECT_TRUE(Close(ls::SequenceC(renumbered.data(), 4), ls::SequenceC(sequence.data(), 4)));
            EXPECT_TRUE(Close(ls::SequenceM(renumbered.data(), 4), ls::SequenceM(sequence.data(), 4)));
        }
    } while (std::next_permutation(relabel.begin(), relabel.end()));
    EXPECT_EQ(renumberings, 24);
}

// Sound bytes, then each kind of damage the reader must refuse.
TEST(ExactCache, RefusesDamagedBytes)
{
    ExactTablesFour tables;
    tables.c = {{0.0, 0.125}, {ls::kSequencesFour - 48, 48}, ls::kSequencesFour};
    tables.m = {{0.5}, {ls::kSequencesFour}, ls::kSequencesFour};
    const std::string sound = ls::ExactCacheBytes(tables);
    ASSERT_EQ(ls::ParseExactCache(sound), tables);

    // Rewrites the checksum after a change, so only the change itself is wrong.
    const auto resealed = [](std::string bytes) {
        const std::string body = bytes.substr(0, bytes.size() - 8);
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : body) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        std::memcpy(bytes.data() + body.size(), &hash, 8);
        return bytes;
    };
    const auto at = [&sound](std::size_t offset, const auto value) {
        std::string bytes = sound;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"empty", ""},
        {"magic", resealed("LSQEXCT5" + sound.substr(8))},
        {"version", resealed(at(8, std::uint32_t{2}))},
        {"size", resealed(at(12, std::uint32_t{3}))},
        {"total", resealed(at(16, std::uint64_t{1680}))},
        {"cut short", sound.substr(0, sound.size() - 1)},
        {"one byte more", sound + "x"},
        {"checksum", at(sound.size() - 8, std::uint64_t{42})},
        {"flipped value bit", at(32, 1e-300)},
        {"entry count", resealed(at(24, std::uint32_t{3}))},
        {"huge entry count", resealed(at(24, std::uint32_t{0xFFFFFFFF}))},
        {"values out of order", resealed(at(48, -1.0))},
        {"value not finite", resealed(at(48, std::nan("")))},
        {"counts short of the total", resealed(at(40, std::uint64_t{ls::kSequencesFour - 49}))},
        {"count of zero", resealed(at(56, std::uint64_t{0}))},
    };
    for (const auto& d : damaged)
        EXPECT_FALSE(ls::ParseExactCache(d.bytes).has_value()) << d.what;
}

} // namespace

namespace {

// A pipe swapped in at the cache path while the cache is saved (a damaged
// cache and a pipe taking turns there) never makes the save wait for a
// reader. The saves run in a child, which the test ends if they hang.
TEST(ExactCache, ASaveNeverWaitsOnAPipeSwappedIn)
{
    TempDir folder;
    const std::string path = ls::ExactCachePath(folder.Folder().string());
    ExactTablesFour tables;
    tables.c = {{0.25}, {ls::kSequencesFour}, ls::kSequencesFour};
    tables.m = {{0.5}, {ls::kSequencesFour}, ls::kSequencesFour};
    const pid_t child = ::fork();
    if (child == 0) {
        std::atomic<bool> done{false};
        std::thread swapper([&] {
            // A regular file and a pipe, each there for a moment, put in
            // place by rename so that one of them is always there.
            const std::string fifo = path + ".fifo";
            const std::string file = path + ".file";
            for (bool pipeNext = true; !done; pipeNext = !pipeNext) {
                if (pipeNext)
                    ::mkfifo(fifo.c_str(), 0600);
                else if (std::FILE* damaged = std::fopen(file.c_str(), "wb"))
                    std::fclose(damaged);
                ::rename((pipeNext ? fifo : file).c_str(), path.c_str());
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
        for (int k = 0; k < 5000; ++k)
            ls::WriteExactCache(folder.Folder().string(), tables);
        done = true;
        swapper.join();
        ::_exit(0);
    }
    int status = 0;
    pid_t ended = 0;
    for (int tenth = 0; tenth < 600 && ended == 0; ++tenth) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_NE(ended, 0) << "a save waited on the pipe";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Once nothing else is there, a save puts a sound cache in place.
    std::filesystem::remove(path);
    ls::WriteExactCache(folder.Folder().string(), tables);
    EXPECT_EQ(ls::ParseExactCache(ReadBytes(path)), tables);
}

} // namespace
