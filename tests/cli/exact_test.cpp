/*
 * Runs the `exact` command in-process and reads back the table it prints: a title, a heading, then
 * a row for each value with its probability and running sum. Size 3 is checked row by row, size 2
 * against figures that can be counted by hand, and size 4 through a made-up cache in a scratch
 * folder. The other tests cover refused arguments and the file written by `--output`.
 */
#include "cli/cli.h"
#include "cli_run.h"
#include "core/exact/exact_cache.h"
#include "core/statistics/exact_distribution.h"
#include "core/statistics/sequence_c.h"
#include "core/statistics/sequence_m.h"

#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ls::cli::testing::RunCli;
using ls::cli::testing::ScratchCache;

// Pads the expected text: a column is 23 characters wide, so `0` takes 22 blanks and the 7
// characters of `Valor c` take 16.
std::string Blanks(std::size_t count)
{
    return std::string(count, ' ');
}

TEST(ExactCommand, WritesTheTableOfCForSizeThree)
{
    const auto r = RunCli({"exact", "c", "--decimal-separator", ","});
    ASSERT_EQ(r.code, 0) << r.err;
    // 86 values: the 165 that the enumeration tells apart, those that only
    // rounding split merged.
    ASSERT_EQ(r.lines.size(), 86u + 2u);
    EXPECT_EQ(r.lines[0], "Distribución exacta de C para cuadrados de 3x3");
    EXPECT_EQ(r.lines[1], "Valor c" + Blanks(16) + "p(x)" + Blanks(19) + "F(x)" + Blanks(19));
    // 18 of the 1680 sequences have C = 0: 3/280 in the general format.
    EXPECT_EQ(r.lines[2], "0" + Blanks(22) + "0,0107142857142857" + Blanks(5) + "0,0107142857142857" + Blanks(5));

    double cumulative = 0.0;
    // Below the first value, which is 0, so that the strictly rising check also holds for the
    // first row.
    double previousValue = -1.0;
    for (std::size_t k = 2; k < r.lines.size(); ++k) {
        const std::string& line = r.lines[k];
        ASSERT_EQ(line.size(), 69u) << line;
        // Cuts one column out, drops its padding and turns the decimal comma into a point, which
        // std::stod expects in the C locale.
        auto number = [&line](int field) {
            std::string text = line.substr(field * 23, 23);
            text.erase(text.find_last_not_of(' ') + 1);
            if (const auto comma = text.find(','); comma != std::string::npos)
                text[comma] = '.';
            return std::stod(text);
        };
        EXPECT_GT(number(0), previousValue);
        previousValue = number(0);
        cumulative += number(1);
        // The printed figures are rounded to 15 digits, so a sum of up to 86 of them matches only
        // within a tolerance.
        EXPECT_NEAR(number(2), cumulative, 1e-13) << line;
    }
    EXPECT_NEAR(cumulative, 1.0, 1e-12);
    // The cumulative column comes from the counts: it ends at exactly 1.
    EXPECT_EQ(r.lines.back().substr(46), "1" + Blanks(22));
    // The values rise, so the last one read is the largest: 53/270, about 0.1963.
    EXPECT_NEAR(previousValue, 53.0 / 270.0, 1e-14);
}

TEST(ExactCommand, StatisticAndSizeChooseTheTable)
{
    struct Case {
        std::vector<std::string> args;
        const char* title;
        const char* header;
        // Expected line count; 0 leaves it unchecked. Size 2 has 5: title, heading and three
        // values.
        std::size_t lines;
    };
    const Case cases[] = {
        {{"exact", "m", "--size", "2"}, "Distribución exacta de M para cuadrados de 2x2", "Valor m", 5},
        {{"exact", "c", "--size=2"}, "Distribución exacta de C para cuadrados de 2x2", "Valor c", 5},
        {{"exact", "m"}, "Distribución exacta de M para cuadrados de 3x3", "Valor m", 0},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.lines[0], c.title);
        EXPECT_EQ(r.lines[1].substr(0, 7), c.header);
        if (c.lines) {
            EXPECT_EQ(r.lines.size(), c.lines);
        }
    }
    // M of size 2 takes the values 0, 2/9 and 2, each with 2 of the 6 sequences.
    const auto m2 = RunCli({"exact", "m", "--size", "2", "--decimal-separator", "."});
    // Rows start at index 2, after title and heading, in rising order. Figures carry 15
    // significant digits, so 2 of 6 sequences print as 0.333333333333333.
    EXPECT_EQ(m2.lines[2].substr(0, 23), "0" + Blanks(22));
    EXPECT_EQ(m2.lines[3].substr(0, 23), "0.222222222222222" + Blanks(6));
    EXPECT_EQ(m2.lines[4].substr(0, 46), "2" + Blanks(22) + "0.333333333333333" + Blanks(6));
}

TEST(ExactCommand, RefusesBadArguments)
{
    // Sizes 1 and 5 are the nearest outside 2 to 4, a capital `C` is no statistic, and `--trials`
    // belongs to the `power` command.
    const std::vector<std::vector<std::string>> cases = {
        {"exact"},
        {"exact", "x"},
        {"exact", "C"},
        {"exact", "c", "m"},
        {"exact", "c", "--size", "1"},
        {"exact", "c", "--size", "5"},
        {"exact", "c", "--size", "three"},
        {"exact", "c", "--trials", "5"},
    };
    for (const auto& args : cases) {
        const auto r = RunCli(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_TRUE(r.lines.empty());
        EXPECT_EQ(r.err.rfind("latinsquare-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

TEST(ExactCommand, OutputFileIsWindowsTextReplacingTheFile)
{
    const auto folder = std::filesystem::temp_directory_path() / ("ls-exact-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = (folder / "datos.txt").string();
    { std::ofstream(path) << "old contents that must go\n"; }

    const auto r = RunCli({"exact", "c", "--size", "2", "--output", path, "--decimal-separator", ","});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.lines.empty());
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The file holds ó as the single byte \xF3, where standard output has UTF-8.
    const std::string title = "Distribuci\xF3n exacta de C para cuadrados de 2x2\r\n";
    EXPECT_EQ(bytes.substr(0, title.size()), title);
    std::size_t crlf = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++crlf;
    EXPECT_EQ(crlf, 5u);
    // A search from the last byte can find only that byte, so the file must end with a line break.
    EXPECT_EQ(bytes.find('\n', bytes.size() - 1), bytes.size() - 1);
    EXPECT_EQ(bytes.find("old contents"), std::string::npos);

    const auto missing = RunCli({"exact", "c", "--output", (folder / "no" / "such" / "t.txt").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err.rfind("latinsquare-cli: ", 0), 0u);
    std::filesystem::remove_all(folder);
}

// The 4 x 4 tables come from the user's cache folder when it holds a sound
// cache: here a made-up one, so the test need not enumerate.
TEST(ExactCommand, SizeFourReadsTheCacheInXdgCacheHome)
{
    ls::ExactTablesFour tables;
    // Values, their counts and the total. The counts add up to the total, so the running sum ends
    // at 1: all but 48 sequences at 0, and 48 at 0.125. The two rows expected below can therefore
    // only come from the cache.
    tables.c = {{0.0, 0.125}, {ls::kSequencesFour - 48, 48}, ls::kSequencesFour};
    tables.m = {{0.5}, {ls::kSequencesFour}, ls::kSequencesFour};
    // Has to exist before the command runs, because its constructor points XDG_CACHE_HOME at the
    // scratch folder. Its destructor restores the variable, even though the test changes it again
    // below.
    const ScratchCache cache;
    cache.Holds(tables);

    EXPECT_EQ(ls::UserCacheFolder(), cache.Folder().Path("latinsquare"));
    const auto r = RunCli({"exact", "c", "--size", "4", "--decimal-separator", "."});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0], "Distribución exacta de C para cuadrados de 4x4");
    EXPECT_EQ(r.lines[1], "Valor c" + Blanks(16) + "p(x)" + Blanks(19) + "F(x)" + Blanks(19));
    // 48 / 63063000 and the running sum reaching 1.
    EXPECT_EQ(r.lines[3], "0.125" + Blanks(18) + "7.61143618286475E-7" + Blanks(4) + "1" + Blanks(22));

    // A relative XDG_CACHE_HOME is ignored for HOME's folder, or for none
    // without an absolute HOME.
    ::setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        EXPECT_EQ(ls::UserCacheFolder(), std::string(home) + "/.cache/latinsquare");
    else
        EXPECT_EQ(ls::UserCacheFolder(), "");
}

} // namespace
