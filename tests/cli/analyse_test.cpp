/*
 * Runs the analyse command of the command-line tool on small table files and checks its exit code,
 * its report and its error text. Tests on stored tables go mainly through Analyse, which puts the
 * command and the table path in front of the extra options and runs the tool in-process. Tests
 * that write their own table call ls::cli::Run directly or start the tool as a child process.
 * Accepted input is checked against literal report lines and figures, while refused input must
 * give its exit code, its message and an empty report.
 */
#include "cli/cli.h"
#include "cli_run.h"
#include "../command_line.h"
#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends in a slash because Analyse appends the bare file name to it.
const std::string kTables = std::string(LATINSQUARE_TEST_DATA) + "/table/";

using ls::cli::testing::CliOutcome;

// Extra options follow the table path. The file name is taken relative to kTables, so tests that
// write their table elsewhere cannot use this helper.
CliOutcome Analyse(std::vector<std::string> extra, const std::string& file = "worked-example.asc")
{
    std::vector<std::string> args{"analyse", kTables + file};
    args.insert(args.end(), extra.begin(), extra.end());
    return ls::cli::testing::RunCli(args);
}

TEST(AnalyseCommand, RunsEachTestOnTheTable)
{
    // The expected report is pinned by its number of lines and by one complete line, `line`, at
    // the zero-based index `at`.
    struct Case {
        const char* test;
        std::size_t lines;
        const char* line;
        std::size_t at;
    };
    const Case cases[] = {
        {"anova", 13, "Filas           2           7.17        3.58         .77          19     ", 5},
        {"bennett", 10, "Prueba de Bennett basada en Rangos", 0},
        {"zimmerman", 11, "Prueba de Zimmerman basada en Rangos", 0},
        {"c", 8, "Se calculó la distribución exacta para C.", 1},
        {"m", 8, "Se calculó la distribución exacta para M.", 1},
    };
    for (const auto& c : cases) {
        // The separator is given explicitly because the expected ANOVA row is written with decimal
        // points.
        const auto r = Analyse({"--test", c.test, "--decimal-separator", "."});
        ASSERT_EQ(r.code, 0) << c.test << ": " << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        // Fatal on a mismatch, since the next check indexes into the lines: index 5 of the ANOVA
        // report exists only if the report has its 13 lines.
        ASSERT_EQ(r.lines.size(), c.lines) << c.test;
        EXPECT_EQ(r.lines[c.at], c.line) << c.test;
    }
}

// A process of its own starts the integer generator anew, so the null moments of
// a wide table are fixed figures: these were printed when each null sample
// was still ordered by insertion, one observation at a time. The 400 cells
// hold small integers, negative ones among them, so the data and the null
// samples are full of ties.
// Above n = 4 the randomization distribution decides C; the Normal fitted to
// the null samples is kept as an approximation that does not decide.
TEST(AnalyseCommand, WideTableWithTiesKeepsTheFiguresOfTheCTest)
{
    const CommandOutcome r = RunCliProcess(
        {"analyse", kTables + "wide-20-ties.asc", "--test", "c", "--decimal-separator", ".", "--p-values"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = ls::cli::testing::SplitLines(r.out);
    // Guards the indexing below, which goes up to lines[12].
    ASSERT_EQ(lines.size(), 13u);
    // This C gives the z noted below: (0.06933 - 0.07948) / 0.02506 is about -0.405. The p of
    // 0.6572 on the last line is the Normal's upper tail beyond it, above one half because C lies
    // under the null mean.
    EXPECT_EQ(lines[0], "C = 0.0693324223245109");
    EXPECT_EQ(lines[5], "La distribución de C se obtuvo por aleatorización (100000 permutaciones al azar).");
    // rfind with position 0 matches only at the start of the line, so this is a prefix test and
    // the digits after 0.1 are left open.
    EXPECT_EQ(lines[6].rfind("El valor crítico es = 0.1", 0), 0u) << lines[6];
    EXPECT_EQ(lines[8], "Para alpha = 0.05 se acepta la hipótesis.");
    EXPECT_EQ(lines[11].rfind("Aleatorización (100000 permutaciones de filas y columnas, error estándar ", 0), 0u);
    EXPECT_NE(lines[11].find(" (decide la prueba)"), std::string::npos);
    // The Normal of the null samples: mean 0.0794808915181855, standard
    // deviation 0.0250621238285631, z = -0.404932529385578.
    EXPECT_EQ(lines[12], "Aproximación por la Normal(media = 0.07948, desviación estándar = 0.02506), no decide: "
                         "p = 0.6572");
}

// The F column holds the critical value, which with 2 and 2 degrees of freedom is (1 - alpha) /
// alpha: 0.95 / 0.05 = 19 in the test above, 0.9 / 0.1 = 9 here. Both options thus show in one
// row, the separator also in the header's F(0,1).
TEST(AnalyseCommand, AlphaAndSeparatorReachTheReport)
{
    const auto r = Analyse({"--test", "anova", "--alpha", "0.1", "--decimal-separator", ","});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.lines[3], "Variación     Libertad     Cuadrados                     F         F(0,1)");
    EXPECT_EQ(r.lines[5], "Filas           2           7,17        3,58         ,77          9      ");
}

// In double arithmetic 1 - alpha stays below 1 only for alpha above 2^-54, about 5.55e-17. 5.6e-17
// lies just above that and must work; 5e-17, for which 1 - alpha rounds to 1, is refused in the
// next test.
TEST(AnalyseCommand, TheSmallestAlphaAcceptedHasFiniteCriticalValues)
{
    for (const char* test : {"anova", "bennett", "zimmerman"}) {
        const auto r = Analyse({"--test", test, "--alpha", "5.6e-17"});
        ASSERT_EQ(r.code, 0) << test << ": " << r.err;
        EXPECT_EQ(r.out.find("INF"), std::string::npos) << test << ":\n" << r.out;
    }
}

// The codes separate the causes: 3 for a file whose content is unusable, 1 for a file that cannot
// be opened, 2 for a wrong or absent option.
TEST(AnalyseCommand, RefusesBadInputWithItsExitCode)
{
    struct Case {
        std::vector<std::string> extra;
        const char* file;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"--test", "anova"}, "header-columns-not-integer.asc", 3, "Hay un error en el archivo, o no es un archivo ASCII."},
        {{"--test", "anova"}, "header-columns-zero.asc", 3, "Hay un error en el archivo, o no es un archivo ASCII."},
        {{"--test", "anova"}, "no-such-file.asc", 1, "no-such-file.asc: No such file or directory"},
        {{"--test", "anova", "--alpha", "1"}, "worked-example.asc", 2, "--alpha"},
        {{"--test", "anova", "--alpha", "x"}, "worked-example.asc", 2, "--alpha"},
        {{"--test", "anova", "--alpha", "5e-17"}, "worked-example.asc", 2, "--alpha is too small"},
        {{"--test", "bennett", "--alpha", "1e-300"}, "worked-example.asc", 2, "--alpha is too small"},
        {{"--test", "kruskal"}, "worked-example.asc", 2, "unknown test"},
        {{}, "worked-example.asc", 2, "--test"},
    };
    for (const auto& c : cases) {
        const auto r = Analyse(c.extra, c.file);
        EXPECT_EQ(r.code, c.code) << c.file << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Position 0 requires the program's name at the very start of the error text, so nothing
        // may be printed before it.
        EXPECT_EQ(r.err.rfind("latinsquare-cli: ", 0), 0u) << r.err;
        EXPECT_TRUE(r.lines.empty());
    }
}

TEST(AnalyseCommand, RefusesTablesThatAreNoUsableSquare)
{
    const auto dir = std::filesystem::temp_directory_path() / "latinsquare-analyse-test";
    std::filesystem::create_directories(dir);
    // The nearest sizes outside the accepted range of 3 to 100, one on each side. The header gives
    // one row, so the table is not square either, yet the message must be the one about the range.
    for (int columns : {2, 101}) {
        const auto path = dir / ("c" + std::to_string(columns) + ".asc");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Run opens it.
        std::ofstream(path, std::ios::binary) << "x\r\n" << columns << "\t;c\r\n1\t;r\r\nFALSE FALSE FALSE\t;f\r\n";
        std::ostringstream out, err;
        EXPECT_EQ(ls::cli::Run({"analyse", path.string(), "--test", "anova"}, out, err), 3);
        EXPECT_NE(err.str().find("3 to 100"), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
    }
    std::filesystem::remove_all(dir);
}

// A table whose row count is not its column count is refused, naming both:
// never analysed with rows lost or rows of zeros added.
TEST(AnalyseCommand, RefusesATableThatIsNotSquare)
{
    TempDir dir;
    // Too few rows, too many rows and too many columns are refused; the 3 x 3 table, built in the
    // same way, must pass and so shows that the shape alone causes the refusals.
    const struct {
        int columns;
        int rows;
        int code;
    } cases[] = {{3, 1, 3}, {3, 4, 3}, {4, 3, 3}, {3, 3, 0}};
    for (const auto& c : cases) {
        std::string text = "x\r\n" + std::to_string(c.columns) + "\t;c\r\n" + std::to_string(c.rows) +
                           "\t;r\r\nFALSE FALSE FALSE\t;f\r\n";
        // The cells vary without being constant along a row or column: the 3 x 3 case is 0 3 1,
        // then 2 0 3, then 4 2 0. Tabs part the cells and CR LF ends each row.
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.columns; ++j)
                text += std::to_string((i * 7 + j * 3) % 5) + (j + 1 < c.columns ? "\t" : "\r\n");
        const std::string path = dir.Write("t.asc", text);
        std::ostringstream out, err;
        EXPECT_EQ(ls::cli::Run({"analyse", path, "--test", "anova"}, out, err), c.code) << err.str();
        if (c.code != 0) {
            EXPECT_EQ(err.str(), "latinsquare-cli: " + path + ": the table has " + std::to_string(c.rows) +
                                     " rows and " + std::to_string(c.columns) +
                                     " columns; a Latin square has as many rows as columns\n");
            EXPECT_TRUE(out.str().empty());
        }
    }
}

// The cells a partial read never reached are lost plots, never 0: five of
// nine leave nothing to estimate the error from, and the analysis is refused
// with the reason.
TEST(AnalyseCommand, APartialTableLosesItsUnreadCells)
{
    // Reading stops at row 2, column 2, the fifth of nine cells, so four values are kept and five
    // are lost.
    const auto r = Analyse({"--test", "anova"}, "body-decimal-comma.asc");
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("latinsquare-cli: warning: the table was read only in part: row 2, column 2 (line 7): not a "
                         "number; the 5 cells from there on were not read and are lost plots"),
              std::string::npos)
        << r.err;
    // A full 3 x 3 square leaves (3 - 1)(3 - 2) = 2 degrees of freedom for the error and each lost
    // plot takes one, so a single loss is the most that leaves any.
    EXPECT_NE(r.err.find("hay 5 parcelas perdidas y el error admite 1 como mucho"), std::string::npos) << r.err;
    EXPECT_TRUE(r.lines.empty());
}

// One unread cell, the last: fitted by least squares without it. R,
// car::Anova(lm(y ~ fila + columna + tratamiento), type = 2) without plot
// (3, 3): rows 1.1823, columns 6.0156, treatments 8.5573, error 5.5104 on
// 1 df.
TEST(AnalyseCommand, AnUnreadCellIsALostPlotOfTheLeastSquares)
{
    TempDir dir;
    const std::string path = dir.Write("last.asc", "c\r\n3\t;c\r\n3\t;r\r\nTRUE TRUE TRUE\t;f\r\n\t\"1\"\t\"2\"\t\"3\"\r\n"
                                                   "0\t\"1\"\t12.5\t13\t11.25\r\n0\t\"2\"\t9.75\t14\t10.5\r\n"
                                                   "0\t\"3\"\t15.25\t12\t13,5\r\n");
    const CommandOutcome r = RunCliProcess({"analyse", path, "--test", "anova", "--decimal-separator", "."});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("row 3, column 3 (line 8): not a number; that cell was not read and is a lost plot"),
              std::string::npos)
        << r.err;
    const std::vector<std::string> lines = ls::cli::testing::SplitLines(r.out);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[2], "Mínimos cuadrados: 1 parcela perdida.");
    // The first 32 characters reach just past the sum of squares, so the comparison covers label,
    // degrees of freedom and sum, rounded to two decimals: 1.1823 prints as 1.18.
    EXPECT_EQ(lines[7].substr(0, 32), "Filas           2           1.18");
    EXPECT_EQ(lines[8].substr(0, 32), "Columnas        2           6.02");
    EXPECT_EQ(lines[9].substr(0, 32), "Tratamientos    2           8.56");
    EXPECT_EQ(lines[10].substr(0, 32), "Error           1           5.51");
}

TEST(AnalyseCommand, OutputFileIsWindowsTextWithCrLf)
{
    const auto path = std::filesystem::temp_directory_path() / "latinsquare-analyse-report.txt";
    const auto r = Analyse({"--test", "bennett", "--decimal-separator", ".", "--output", path.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // With --output the report goes to the file and standard output stays empty.
    EXPECT_TRUE(r.lines.empty());
    // Binary mode keeps the bytes as written, so that the line ends can be checked.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // 34 characters of title plus two CR LF pairs make the 38 bytes.
    EXPECT_EQ(bytes.substr(0, 38), "Prueba de Bennett basada en Rangos\r\n\r\n");
    // The accented i must be the single byte ED, as in Windows-1252; UTF-8 would use two bytes.
    EXPECT_NE(bytes.find("Estad\xEDstica de prueba B= "), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::filesystem::remove(path);
}

} // namespace
