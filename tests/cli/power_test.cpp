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

// Runs in the test process, so generator state left by an earlier call carries over to the next.
// Tests that compare figures between runs need FreshProcess instead.
Outcome Power(std::vector<std::string> extra)
{
    std::vector<std::string> args{"power"};
    args.insert(args.end(), extra.begin(), extra.end());
    return ls::cli::testing::RunCli(args);
}

// The built program in a process of its own: both generators start fresh.
Outcome FreshProcess(const std::string& arguments)
{
    // The shell splits `arguments` into words, so callers pass plain options without quoting.
    // Standard error is dropped, which leaves `err` empty for a run that started.
    const std::string command = std::string(LATINSQUARE_CLI) + " power " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}, {}, "popen failed"};
    std::string text;
    char buffer[4096];
    // fread returns 0 at the end of the pipe. Reading up to there before pclose keeps the child
    // from blocking on a full pipe.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    // pclose gives a wait status, not an exit code: a child ended by a signal has no exit code and
    // becomes -1, which fails the checks for 0.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text, SplitLines(text), {}};
}

// The log of a 3 x 3 or 4 x 4 study decided as the reports decide: nine
// lines before the rows, seven for each of the 21 rows (heading, C, M, B,
// Z, F, blank), then the notes: their heading, Z's (it cannot reject on
// these squares), B's and a blank line.
constexpr std::size_t kSmallSquareLog = 9 + 21 * 7 + 4;
// Above 4 x 4 Z can reject: only B's note.
constexpr std::size_t kLargeSquareLog = kSmallSquareLog - 1;
// The log of the study with each rank test at its approximation.
constexpr std::size_t kApproximationLog = 131;

TEST(PowerCommand, DefaultsAndLayout)
{
    const Outcome r = Power({"--trials", "100", "--decimal-separator", ","});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    ASSERT_EQ(r.lines.size(), kSmallSquareLog);
    const std::vector<std::string> head(r.lines.begin(), r.lines.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "Iniciado análisis de potencia (Cuadrado tamaño 3), 100 pruebas...",
                        "Datos provenientes de Distribución Uniforme",
                        "Pruebas decididas como en sus informes: se añade F, el Análisis de Varianza clásico",
                        "Calculando valores críticos...",
                        "Prueba C: su tabla exacta",
                        "Prueba M: su tabla exacta",
                        "Prueba Z: aleatorización exacta del cuadrado de cada prueba (todas sus permutaciones)",
                        "Comenzando las pruebas...",
                        "",
                    }));
    EXPECT_EQ(r.lines[9], "Potencias con dif = 0 : ");
    EXPECT_EQ(r.lines[16], "Potencias con dif = 0,05 : ");
    EXPECT_EQ(r.lines[9 + 20 * 7], "Potencias con dif = 1 : ");
    EXPECT_EQ(r.lines[9 + 20 * 7 + 4], "Z : 0");
    EXPECT_EQ(r.lines[9 + 21 * 7], "Notas:");
    EXPECT_EQ(r.lines[9 + 21 * 7 + 1], "Z no puede rechazar H0 con alpha = 0,05 en el cuadrado de 3x3: el menor valor p "
                                       "posible es 1/2, así que su potencia es 0 con cualquier diferencia.");
    EXPECT_EQ(r.lines[9 + 21 * 7 + 2].rfind("B es conservadora por construcción: ", 0), 0u);
    // B's size is the row at difference 0.
    const std::string nullB = r.lines[9 + 3].substr(4);
    EXPECT_NE(r.lines[9 + 21 * 7 + 2].find("dif = 0 (" + nullB + ")."), std::string::npos) << nullB;
    EXPECT_EQ(r.lines.back(), "");

    // Above 4 x 4 every rank test but B by a Monte Carlo randomization.
    const Outcome five = Power({"--size", "5", "--trials", "20"});
    ASSERT_EQ(five.code, 0) << five.err;
    ASSERT_EQ(five.lines.size(), kLargeSquareLog);
    for (int k = 4; k <= 6; ++k)
        EXPECT_EQ(five.lines[k], std::string("Prueba ") + "CMZ"[k - 4] +
                                     ": aleatorización de Monte Carlo del cuadrado de cada prueba (999 permutaciones "
                                     "al azar)");
    EXPECT_EQ(five.lines[9 + 21 * 7 + 1].rfind("B es conservadora", 0), 0u);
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
        const Outcome r = Power({"--size", c.size, "--distribution", c.distribution, "--level", "0.9",
                                 "--trials", "1000", "--critical", "approximation"});
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.lines.size(), kApproximationLog);
        EXPECT_EQ(r.lines[0], c.first); // 1000 without a thousands separator
        EXPECT_EQ(r.lines[1], c.second);
    }
}

TEST(PowerCommand, FiveHundredTrialsGiveMultiplesOfTwoThousandths)
{
    const Outcome r = Power({"--size", "4", "--trials", "500", "--decimal-separator", "."});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), kSmallSquareLog);
    int powers = 0;
    for (const std::string& line : r.lines) {
        if (line.size() < 5 || line[1] != ' ' || line[2] != ':')
            continue;
        const double power = std::stod(line.substr(4));
        const double count = std::round(power * 500);
        EXPECT_EQ(line.substr(4), ls::FloatToStr(count / 500, '.')) << line;
        ++powers;
    }
    EXPECT_EQ(powers, 21 * 5);
}

// Each run of the command is a study of its own from where a program's
// first study starts, whatever ran before it in the same process.
TEST(PowerCommand, EveryRunIsTheFirstStudyOfItsProcess)
{
    const Outcome first = Power({"--trials", "200", "--threads", "2"});
    const Outcome second = Power({"--trials", "200", "--threads", "2"});
    ASSERT_EQ(first.code, 0);
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(first.lines.size(), kSmallSquareLog);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.lines, FreshProcess("--trials 200 --threads 2").lines);
}

void ExpectSameLogForAnyThreadCount(const char* critical, const char* trials)
{
    const bool approximation = critical == std::string("approximation");
    for (const char* size : {"3", "4", "5", "6"})
        for (const char* distribution : {"uniform", "exponential", "triangular"}) {
            const std::string common = std::string("--size ") + size + " --distribution " + distribution +
                                       " --trials " + trials + " --decimal-separator . --critical " + critical;
            const Outcome one = FreshProcess(common + " --threads 1");
            const Outcome four = FreshProcess(common + " --threads 4");
            ASSERT_EQ(one.code, 0) << common;
            ASSERT_EQ(four.code, 0) << common;
            const bool small = size[0] <= '4';
            ASSERT_EQ(one.lines.size(), approximation ? kApproximationLog : small ? kSmallSquareLog : kLargeSquareLog)
                << common;
            EXPECT_EQ(one.lines, four.lines) << common;
        }
}

// Above 4 x 4 the default draws every trial's permutations, from an engine
// of the trial's own.
TEST(PowerCommand, SameLogForAnyThreadCountInAFreshProcess)
{
    ExpectSameLogForAnyThreadCount("report", "100");
}

TEST(PowerCommand, SameLogOfTheApproximationsForAnyThreadCountInAFreshProcess)
{
    ExpectSameLogForAnyThreadCount("approximation", "150");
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
    EXPECT_EQ(lineEnds, kSmallSquareLog);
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
    // In "C : 0,048" the first ": " is at index 2, so the value starts at 4.
    std::string value = line.substr(line.find(": ") + 2);
    for (char& c : value)
        c = c == ',' ? '.' : c;
    return value;
}

TEST(PowerCommand, CsvHoldsTheLoggedPowersOfEachDifferenceWithFullStops)
{
    const Outcome log = FreshProcess("--trials 500 --size 5 --decimal-separator ,");
    const Outcome csv = FreshProcess("--trials 500 --size 5 --decimal-separator , --format csv --threads 3");
    ASSERT_EQ(log.code, 0);
    ASSERT_EQ(csv.code, 0);
    ASSERT_EQ(log.lines.size(), kLargeSquareLog);
    ASSERT_EQ(csv.lines.size(), 22u);
    EXPECT_EQ(csv.lines[0], "diferencia,zimmerman,bennett,c,m,f");
    // Each difference's seven log lines: the heading, C, M, B, Z, F and a blank.
    for (std::size_t k = 0; k < 21; ++k) {
        const std::size_t at = 9 + 7 * k;
        std::string heading = log.lines[at];
        heading = heading.substr(std::string("Potencias con dif = ").size());
        heading = LogValue(": " + heading.substr(0, heading.find(" :")));
        const std::string expected = heading + ',' + LogValue(log.lines[at + 4]) + ',' + LogValue(log.lines[at + 3]) +
                                     ',' + LogValue(log.lines[at + 1]) + ',' + LogValue(log.lines[at + 2]) + ',' +
                                     LogValue(log.lines[at + 5]);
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
    EXPECT_EQ(bytes.rfind("diferencia,zimmerman,bennett,c,m,f\r\n0,", 0), 0u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 22);

    const Outcome wrong = Power({"--format", "json"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_EQ(wrong.err.rfind("latinsquare-cli: --format takes text or csv, not 'json'", 0), 0u) << wrong.err;
    EXPECT_EQ(wrong.out, "");
}

} // namespace

// The F column joins the log and the table only when the tests are decided
// as their reports decide them, the default; the study with each rank test
// at its approximation keeps its old layout.
TEST(PowerCommand, ReportRuleAddsTheClassicalFColumn)
{
    const Outcome old =
        Power({"--size", "4", "--trials", "50", "--distribution", "normal", "--critical", "approximation"});
    ASSERT_EQ(old.code, 0) << old.err;
    EXPECT_EQ(old.lines.size(), kApproximationLog);
    EXPECT_EQ(old.lines[1], "Datos provenientes de Distribución Normal (varianza 1/12)");
    EXPECT_EQ(std::count_if(old.lines.begin(), old.lines.end(),
                            [](const std::string& line) { return line.rfind("F : ", 0) == 0; }),
              0);

    const Outcome report = Power({"--size", "4", "--trials", "50", "--distribution", "normal", "--critical", "report"});
    ASSERT_EQ(report.code, 0) << report.err;
    EXPECT_EQ(report.lines, Power({"--size", "4", "--trials", "50", "--distribution", "normal"}).lines);
    ASSERT_EQ(report.lines.size(), kSmallSquareLog);
    EXPECT_EQ(report.lines[2], "Pruebas decididas como en sus informes: se añade F, el Análisis de Varianza clásico");
    // B is the same test under both rules but for a statistic at its
    // critical value; the data are drawn from the same words.
    EXPECT_EQ(report.lines[9 + 3], "B : " + old.lines[5 + 3].substr(4));
    EXPECT_EQ(report.lines[9 + 5].rfind("F : ", 0), 0u) << report.lines[9 + 5];
    // At difference 1 the F test on a 4 x 4 square of Normal data with
    // variance 1/12 cannot miss (noncentrality 240).
    EXPECT_EQ(report.lines[9 + 20 * 7 + 5], "F : 1");

    const Outcome csv = Power({"--size", "4", "--trials", "50", "--format", "csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    ASSERT_EQ(csv.lines.size(), 22u);
    EXPECT_EQ(csv.lines[0], "diferencia,zimmerman,bennett,c,m,f");
    EXPECT_EQ(std::count(csv.lines[21].begin(), csv.lines[21].end(), ','), 5);
    const Outcome oldCsv = Power({"--size", "4", "--trials", "50", "--format", "csv", "--critical", "approximation"});
    ASSERT_EQ(oldCsv.code, 0) << oldCsv.err;
    EXPECT_EQ(oldCsv.lines[0], "diferencia,zimmerman,bennett,c,m");
}
