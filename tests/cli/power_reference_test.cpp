// Power logs of the study with each rank test at its approximation (the
// tool's --critical approximation) against those of the one-threaded study
// as it was before the trials were spread over threads
// (tests/data/power/reference_logs.txt), in fresh processes, so each is the
// first study after start-up.

#include "../command_line.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ReferenceLog {
    std::string size;
    std::string distribution;
    std::string level;
    std::int64_t trials = 0;
    std::string sha256;

    std::string Name() const
    {
        return "size " + size + ", " + distribution + ", level " + level + ", " + std::to_string(trials) + " trials";
    }

    // Uniform values the study draws.
    std::int64_t Words() const { return 21 * trials * std::stoll(size) * std::stoll(size); }
};

std::vector<ReferenceLog> ReferenceLogs()
{
    std::ifstream in(std::string(LATINSQUARE_TEST_DATA) + "/power/reference_logs.txt");
    std::vector<ReferenceLog> logs;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ReferenceLog log;
        fields >> log.size >> log.distribution >> log.level >> log.trials >> log.sha256;
        logs.push_back(log);
    }
    return logs;
}

std::string Sha256(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string LogHash(const ReferenceLog& log, int threads, const std::vector<std::string>& environment = {})
{
    const CommandOutcome outcome =
        RunCliProcess({"power", "--critical", "approximation", "--size", log.size, "--distribution", log.distribution, "--level", log.level,
                       "--trials", std::to_string(log.trials), "--threads", std::to_string(threads),
                       "--decimal-separator", "."},
                      environment);
    EXPECT_EQ(outcome.exitCode, 0) << log.Name() << ": " << outcome.err;
    return Sha256(outcome.out);
}

// Every size, distribution and level, trials from 1 to 1,000,000, and
// thread counts from 1 to 64 taken in turn; the largest studies are left
// out to keep the suite quick (one of 1,000,000 trials stays).
TEST(PowerReferenceLogs, SameLogsOnAnyNumberOfThreads)
{
    constexpr std::int64_t kMostWords = 200'000'000;
    const int threadCounts[] = {1, 2, 3, 7, 16, 64};
    const std::vector<ReferenceLog> logs = ReferenceLogs();
    ASSERT_GE(logs.size(), 100u);
    int turn = 0;
    bool millionTrials = false;
    for (const ReferenceLog& log : logs) {
        if (log.Words() > kMostWords)
            continue;
        millionTrials = millionTrials || log.trials == 1'000'000;
        const int threads = threadCounts[turn++ % std::size(threadCounts)];
        EXPECT_EQ(LogHash(log, threads), log.sha256) << log.Name() << ", " << threads << " threads";
    }
    EXPECT_TRUE(millionTrials);
}

TEST(PowerReferenceLogs, OneThreadAndSixteenThreadsInFreshProcesses)
{
    for (const ReferenceLog& log : ReferenceLogs()) {
        if (log.trials != 5000)
            continue;
        EXPECT_EQ(LogHash(log, 1), log.sha256) << log.Name();
        EXPECT_EQ(LogHash(log, 16), log.sha256) << log.Name();
    }
}

// The AVX2 and plain versions of the hot loops (counting places, scaling
// words, the generator's jump), which a processor with AVX-512 never takes
// by itself. Every size and distribution with 5000 trials, on four threads
// so that the later stretches of sizes 5 and 6 start with a jump (given
// cores enough for more than one), and the logs of 2, 500 and 1000 trials,
// at other levels, whose last chunks are short.
TEST(PowerReferenceLogs, SameLogsWithNarrowerInstructionSets)
{
    constexpr int kThreads = 4;
    // Where Discard jumps rather than regenerating window by window.
    constexpr std::int64_t kJumpWords = std::int64_t{2049} * 624;
    std::vector<ReferenceLog> chosen;
    for (const ReferenceLog& log : ReferenceLogs())
        if (log.trials == 2 || log.trials == 500 || log.trials == 1000 || log.trials == 5000)
            chosen.push_back(log);
    ASSERT_EQ(chosen.size(), 24u);
    // Some thread's stretch begins past the jump's threshold.
    EXPECT_TRUE(std::any_of(chosen.begin(), chosen.end(), [](const ReferenceLog& log) {
        return log.Words() * (kThreads - 1) / kThreads >= kJumpWords;
    }));
    for (const char* set : {"plain", "avx2"}) {
        const std::string setting = std::string("LATINSQUARE_INSTRUCTION_SET=") + set;
        for (const ReferenceLog& log : chosen)
            EXPECT_EQ(LogHash(log, kThreads, {setting}), log.sha256) << log.Name() << ", " << setting;
    }
}

} // namespace
