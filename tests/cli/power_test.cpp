#include "cli/cli.h"
#include "cli_run.h"

#include "core/text/format.h"
#include "core/random/uniform.h"

#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using ls::cli::testing::SplitLines;
using Outcome = ls::cli::testing::CliOutcome;

Outcome Power(std::vector<std::string> extra)
{
    std::vector<std::string> args{"power"};
    args.insert(args.end(), extra.begin(), extra.end());
    return ls::cli::testing::RunCli(args);
}

// The built program in a process of its own: both generators start fresh.
Outcome FreshProcess(const std::string& arguments)
{
    const std::string command = std::string(LATINSQUARE_CLI) + " power " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}, {}, "popen failed"};
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text, SplitLines(text), {}};
}

TEST(PowerCommand, DefaultsAndLayout)
{
    const Outcome r = Power({"--trials", "100", "--decimal-separator", ","});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    ASSERT_EQ(r.lines.size(), 131u);
    EXPECT_EQ(r.lines[0], "Iniciado análisis de potencia (Cuadrado tamaño 3), 100 pruebas...");
    EXPECT_EQ(r.lines[1], "Datos provenientes de Distribución Uniforme");
    EXPECT_EQ(r.lines[5], "Potencias con dif = 0 : ");
    EXPECT_EQ(r.lines[11], "Potencias con dif = 0,05 : ");
    EXPECT_EQ(r.lines[125], "Potencias con dif = 1 : ");
    EXPECT_EQ(r.lines.back(), "");
}

TEST(PowerCommand, SizeAndDistributionReachTheHeader)
{
    struct Case {
        const char* size;
        const char* distribution;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"4", "exponential", "Iniciado análisis de potencia (Cuadrado tamaño 4), 1000 pruebas...",
         "Datos provenientes de Distribución Exponencial"},
        {"6", "triangular", "Iniciado análisis de potencia (Cuadrado tamaño 6), 1000 pruebas...",
         "Datos provenientes de Distribución Triangular [0,1]"},
    };
    for (const Case& c : cases) {
        const Outcome r = Power({"--size", c.size, "--distribution", c.distribution, "--level", "0.9"});
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 131u);
        EXPECT_EQ(r.lines[0], c.first); // 1000 without a thousands separator
        EXPECT_EQ(r.lines[1], c.second);
    }
}

TEST(PowerCommand, FiveHundredTrialsGiveMultiplesOfTwoThousandths)
{
    const Outcome r = Power({"--size", "4", "--trials", "500", "--decimal-separator", "."});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 131u);
    int powers = 0;
    for (const std::string& line : r.lines) {
        if (line.size() < 5 || line[1] != ' ' || line[2] != ':')
            continue;
        const double power = std::stod(line.substr(4));
        const double count = std::round(power * 500);
        EXPECT_EQ(line.substr(4), ls::FloatToStr(count / 500, '.')) << line;
        ++powers;
    }
    EXPECT_EQ(powers, 84);
}

// Each run of the command is a study of its own from where a program's
// first study starts, whatever ran before it in the same process.
TEST(PowerCommand, EveryRunIsTheFirstStudyOfItsProcess)
{
    const Outcome first = Power({"--trials", "200", "--threads", "2"});
    const Outcome second = Power({"--trials", "200", "--threads", "2"});
    ASSERT_EQ(first.code, 0);
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(first.lines.size(), 131u);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.lines, FreshProcess("--trials 200 --threads 2").lines);
}

TEST(PowerCommand, SameLogForAnyThreadCountInAFreshProcess)
{
    for (const char* size : {"3", "4", "5", "6"})
        for (const char* distribution : {"uniform", "exponential", "triangular"}) {
            const std::string common =
                std::string("--size ") + size + " --distribution " + distribution + " --trials 150 --decimal-separator .";
            const Outcome one = FreshProcess(common + " --threads 1");
            const Outcome four = FreshProcess(common + " --threads 4");
            ASSERT_EQ(one.code, 0) << common;
            ASSERT_EQ(four.code, 0) << common;
            ASSERT_EQ(one.lines.size(), 131u) << common;
            EXPECT_EQ(one.lines, four.lines) << common;
        }
    // A fresh process is the first study after start-up, in process after process.
    EXPECT_EQ(FreshProcess("--trials 150").lines, FreshProcess("--trials 150 --threads 3").lines);
}

TEST(PowerCommand, OutputFileInTheWindowsEncoding)
{
    TempDir dir;
    const std::string path = dir.Path("potencia.txt");
    const Outcome r = Power({"--trials", "50", "--output", path, "--decimal-separator", ","});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.lines.empty());
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("Iniciado an\xE1lisis de potencia (Cuadrado tama\xF1o 3), 50 pruebas...\r\n", 0), 0u);
    std::size_t lineEnds = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++lineEnds;
    EXPECT_EQ(lineEnds, 131u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n"); // the last line is empty
}

TEST(PowerCommand, RefusesBadOptions)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--size", "2"}, "--size"},
        {{"--size", "7"}, "--size"},
        {{"--trials", "0"}, "--trials"},
        {{"--trials", "1000001"}, "--trials"},
        {{"--trials", "1e3"}, "--trials"},
        {{"--level", "0"}, "--level"},
        {{"--level", "1"}, "--level"},
        {{"--level", "abc"}, "--level"},
        {{"--distribution", "gaussian"}, "--distribution"},
        {{"--critical", "exact"}, "--critical"},
        {{"--threads", "0"}, "--threads"},
        {{"--chart", "potencia.jpg"}, "--chart"},
        {{"--alpha", "0.05"}, "--alpha"},
        {{"extra.asc"}, "no file"},
    };
    for (const Case& c : cases) {
        const Outcome r = Power(c.args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_TRUE(r.lines.empty()) << c.message;
        EXPECT_EQ(r.err.rfind("latinsquare-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

TEST(PowerCommandDeathTest, FatalErrorEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Power({"--trials", "1"}); // installs the command's handler
            ls::UniformGenerator generator;
            ls::SimulatedValue(generator, 9, 0.0);
        },
        ::testing::ExitedWithCode(1), "latinsquare-cli: Error Fatal");
}

} // namespace

namespace {

// "C : 0,048" -> "0.048"
std::string LogValue(const std::string& line)
{
    std::string value = line.substr(line.find(": ") + 2);
    for (char& c : value)
        c = c == ',' ? '.' : c;
    return value;
}

TEST(PowerCommand, CsvHoldsTheLoggedPowersOfEachDifferenceWithFullStops)
{
    const Outcome log = FreshProcess("--trials 500 --size 4 --decimal-separator ,");
    const Outcome csv = FreshProcess("--trials 500 --size 4 --decimal-separator , --format csv --threads 3");
    ASSERT_EQ(log.code, 0);
    ASSERT_EQ(csv.code, 0);
    ASSERT_EQ(log.lines.size(), 131u);
    ASSERT_EQ(csv.lines.size(), 22u);
    EXPECT_EQ(csv.lines[0], "diferencia,zimmerman,bennett,c,m");
    // Each difference's six log lines: the heading, C, M, B, Z and a blank.
    for (std::size_t k = 0; k < 21; ++k) {
        const std::size_t at = 5 + 6 * k;
        std::string heading = log.lines[at];
        heading = heading.substr(std::string("Potencias con dif = ").size());
        heading = LogValue(": " + heading.substr(0, heading.find(" :")));
        const std::string expected = heading + ',' + LogValue(log.lines[at + 4]) + ',' + LogValue(log.lines[at + 3]) +
                                     ',' + LogValue(log.lines[at + 1]) + ',' + LogValue(log.lines[at + 2]);
        EXPECT_EQ(csv.lines[k + 1], expected) << "difference " << k;
    }
    // The summed differences print as the log shows them, not 0.15000000000000002.
    EXPECT_EQ(csv.lines[4].rfind("0.15,", 0), 0u);
    EXPECT_EQ(csv.lines[21].rfind("1,", 0), 0u);

    TempDir dir;
    const std::string path = dir.Path("potencia.csv");
    const Outcome written = Power({"--trials", "500", "--format", "csv", "--output", path});
    ASSERT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(written.out, "");
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("diferencia,zimmerman,bennett,c,m\r\n0,", 0), 0u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 22);

    const Outcome wrong = Power({"--format", "json"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_EQ(wrong.err.rfind("latinsquare-cli: --format takes text or csv, not 'json'", 0), 0u) << wrong.err;
    EXPECT_EQ(wrong.out, "");
}

} // namespace

// The F column joins the log and the table only when the tests are decided
// as their reports decide them; the default study keeps its old layout.
TEST(PowerCommand, ReportRuleAddsTheClassicalFColumn)
{
    const Outcome old = Power({"--size", "4", "--trials", "50", "--distribution", "normal"});
    ASSERT_EQ(old.code, 0) << old.err;
    EXPECT_EQ(old.lines.size(), 131u);
    EXPECT_EQ(old.lines[1], "Datos provenientes de Distribución Normal (varianza 1/12)");
    EXPECT_EQ(std::count(old.lines.begin(), old.lines.end(), "F : 0"), 0);

    const Outcome report = Power({"--size", "4", "--trials", "50", "--distribution", "normal", "--critical", "report"});
    ASSERT_EQ(report.code, 0) << report.err;
    ASSERT_EQ(report.lines.size(), 131u + 1 + 21);
    EXPECT_EQ(report.lines[2], "Pruebas decididas como en sus informes: se añade F, el Análisis de Varianza clásico");
    // The rank columns are those of the old study, drawn from the same words.
    EXPECT_EQ(std::vector<std::string>(report.lines.begin() + 6, report.lines.begin() + 11),
              std::vector<std::string>(old.lines.begin() + 5, old.lines.begin() + 10));
    EXPECT_EQ(report.lines[11].rfind("F : ", 0), 0u) << report.lines[11];
    // At difference 1 the F test on a 4 x 4 square of Normal data with
    // variance 1/12 cannot miss (noncentrality 240).
    EXPECT_EQ(report.lines[report.lines.size() - 2], "F : 1");

    const Outcome csv = Power({"--size", "4", "--trials", "50", "--critical", "report", "--format", "csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    ASSERT_EQ(csv.lines.size(), 22u);
    EXPECT_EQ(csv.lines[0], "diferencia,zimmerman,bennett,c,m,f");
    EXPECT_EQ(std::count(csv.lines[21].begin(), csv.lines[21].end(), ','), 5);
}
