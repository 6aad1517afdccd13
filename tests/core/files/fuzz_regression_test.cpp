// Replays the inputs the fuzzers once broke on, and every table fixture,
// through the same checks the fuzz targets make.

#include "../../../fuzz/round_trip_checks.h"

#include "../../temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FuzzRegression, StoredInputsHoldTheirProperties)
{
    int replayed = 0;
    for (const std::string folder : {"fuzz", "table", "long_csv"}) {
        for (const auto& entry : std::filesystem::directory_iterator(TestData(folder))) {
            const std::string path = entry.path().string();
            const std::string bytes = ReadBytes(path);
            // Long CSV findings are kept under names beginning "long-csv-".
            const bool longCsv = folder == "long_csv" || entry.path().filename().string().rfind("long-csv-", 0) == 0;
            const bool csv = entry.path().extension() == ".csv";
            EXPECT_EQ(longCsv ? ls::fuzz::LongCsvFailure(bytes)
                              : csv ? ls::fuzz::CsvFailure(bytes) : ls::fuzz::TableFileFailure(bytes),
                      "")
                << path;
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 20);
}

TEST(FuzzRegression, ExactCacheSeedsHoldTheirProperties)
{
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TestData("../../fuzz/seeds/exact_cache"))) {
        EXPECT_EQ(ls::fuzz::ExactCacheFailure(ReadBytes(entry.path().string())), "") << entry.path();
        ++replayed;
    }
    EXPECT_GE(replayed, 4);
    // The seeds hold sound caches too, so the fuzzer starts from both sides.
    EXPECT_TRUE(ls::ParseExactCache(ReadBytes(TestData("../../fuzz/seeds/exact_cache/sound.bin"))).has_value());
}

} // namespace
