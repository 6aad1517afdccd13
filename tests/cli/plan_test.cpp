#include "../command_line.h"
#include "../core/planning/planning_r_reference.h"
#include "../svg_check.h"
#include "cli_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ls::cli::testing::RunCli;

std::vector<std::string> Plan(std::vector<std::string> extra)
{
    std::vector<std::string> args{"plan"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(PlanCommand, UsageErrorsSayWhy)
{
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--sd", "1", "--difference", "1"}, "plan needs --size N (3 to 100)"},
        {{"--size", "4", "--difference", "1"}, "plan needs --sd SIGMA"},
        {{"--size", "4", "--sd", "1"}, "plan needs exactly one of --difference D"},
        {{"--size", "4", "--sd", "1", "--difference", "1", "--effect-size", "0.3"}, "plan needs exactly one of"},
        {{"--size", "2", "--sd", "1", "--difference", "1"}, "--size takes a whole number from 3 to 100, not '2'"},
        {{"--size", "4", "--sd", "0", "--difference", "1"}, "--sd takes a number above 0, not '0'"},
        {{"--size", "4", "--sd", "x", "--difference", "1"}, "--sd takes a number, not 'x'"},
        {{"--size", "4", "--sd", "1", "--difference", "-1"}, "--difference takes a number above 0"},
        {{"--size", "4", "--sd", "1", "--difference", "inf"}, "--difference takes a number, not 'inf'"},
        {{"--size", "4", "--sd", "1", "--means", "1,2,3"}, "--means takes one mean for each of the 4 treatments, not 3"},
        {{"--size", "4", "--sd", "1", "--means", "1,2,,3"}, "--means takes a number, not ''"},
        {{"--size", "4", "--sd", "1", "--means", "2,2,2,2"}, "--means are all equal"},
        {{"--size", "4", "--sd", "1", "--difference", "1", "--power", "1"}, "--power takes a number strictly between"},
        {{"--size", "4", "--sd", "1", "--difference", "1", "--alpha", "0"}, "--alpha takes a number strictly between"},
        {{"--size", "4", "--sd", "1", "--difference", "1", "--squares", "0"}, "--squares takes a whole number from 1 to 1000"},
        {{"--size", "4", "--sd", "1", "--difference", "1", "--rows", "both"}, "--rows takes shared or within, not 'both'"},
        {{"--size", "4", "--sd", "1", "--difference", "1", "--format", "xml"}, "--format takes text, json or csv"},
        {{"--size", "4", "--sd", "1", "--difference", "1", "--chart", "c.jpg"}, "--chart takes a file name ending in"},
        {{"plan.csv", "--size", "4", "--sd", "1", "--difference", "1"}, "plan takes no file, only options"},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(Plan(c.args));
        EXPECT_EQ(r.code, 2) << c.reason;
        EXPECT_EQ(r.out, "") << c.reason;
        EXPECT_EQ(r.err.rfind(std::string("latinsquare-cli: ") + c.reason, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << c.reason;
    }
}

// Every reference case through the command line, each effect in the form
// the options take.
TEST(PlanCommand, TheCsvTableCarriesRsPowers)
{
    for (const auto& ref : ls::testing::kPowerReferences) {
        std::string effect = ref.effect;
        std::replace(effect.begin(), effect.end(), ';', ',');
        const std::string option = std::string(ref.kind) == "f" ? "--effect-size" : "--" + std::string(ref.kind);
        const auto r = RunCli(Plan({"--size", std::to_string(ref.n), "--sd", "1.5", option, effect, "--squares", "6",
                                    "--rows", ref.rows, "--columns", ref.columns, "--alpha",
                                    std::to_string(ref.alpha), "--format", "csv"}));
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 7u);
        EXPECT_EQ(r.lines[0], "cuadrados,gl_tratamientos,gl_error,lambda,f_critica,potencia");
        const std::string& line = r.lines[static_cast<std::size_t>(ref.squares)];
        const auto prefix = std::to_string(ref.squares) + "," + std::to_string(ref.n - 1) + "," +
                            std::to_string(ref.errorDf) + ",";
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        // 15 significant digits in the table.
        const double power = std::stod(line.substr(line.rfind(',') + 1));
        EXPECT_NEAR(power, ref.power, 1e-9) << line;
    }
}

TEST(PlanCommand, JsonAndTextNameTheSmallestNumberOfSquares)
{
    for (const auto& ref : ls::testing::kSquaresReferences) {
        const std::vector<std::string> args{"--size", std::to_string(ref.n), "--sd", "2", "--difference",
                                            std::to_string(ref.difference), "--rows", ref.rows, "--columns",
                                            ref.columns, "--power", "0.9"};
        std::vector<std::string> json = args;
        json.insert(json.end(), {"--format", "json", "--squares", "2"});
        const auto r = RunCli(Plan(json));
        ASSERT_EQ(r.code, 0) << r.err;
        const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
        EXPECT_EQ(root["smallest_squares"].toInt(), ref.squaresFor90);
        EXPECT_EQ(root["lines"].toArray().size(), 2);
        EXPECT_EQ(root["smallest_difference"].toObject()["squares"].toInt(), 2);

        std::vector<std::string> eighty = args;
        eighty.back() = "0.8";
        eighty.insert(eighty.end(), {"--format", "json", "--squares", "2"});
        const QJsonObject at80 =
            QJsonDocument::fromJson(QByteArray::fromStdString(RunCli(Plan(eighty)).out)).object();
        EXPECT_EQ(at80["smallest_squares"].toInt(), ref.squaresFor80);
        EXPECT_NEAR(at80["smallest_difference"].toObject()["difference"].toDouble(), ref.smallestDifferenceTwoSquares,
                    1e-8);

        std::vector<std::string> text = args;
        text.insert(text.end(), {"--decimal-separator", ","});
        const auto t = RunCli(Plan(text));
        ASSERT_EQ(t.code, 0) << t.err;
        const std::string wanted = "Cuadrados necesarios para una potencia de 0,9: " + std::to_string(ref.squaresFor90);
        EXPECT_NE(std::find(t.lines.begin(), t.lines.end(), wanted), t.lines.end()) << t.out;
        // The table runs at least to the number of squares named.
        EXPECT_GE(t.lines.size(), 7u + std::max(ref.squaresFor90, 6) + 4u) << t.out;
    }
}

TEST(PlanCommand, TheChartShowsThePowerCurveAndTheTarget)
{
    TempDir dir;
    const std::string path = dir.Path("plan.svg");
    const CommandOutcome r = RunCliProcess(
        {"plan", "--size", "5", "--sd", "1", "--difference", "1", "--squares", "8", "--chart", path},
        {"-QT_QPA_PLATFORM", "-DISPLAY"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const SvgContent svg = ReadSvg(QByteArray::fromStdString(ReadBytes(path)));
    ASSERT_TRUE(svg.wellFormed) << svg.error.toStdString();
    EXPECT_GE(svg.pointsByStroke.value("#0000ff"), 8); // the curve through the eight numbers of squares
    EXPECT_GE(svg.pointsByStroke.value("#ff0000"), 2); // the target line
    EXPECT_TRUE(svg.texts.contains("Potencia buscada"));
    EXPECT_TRUE(svg.texts.contains("Número de cuadrados"));
}

} // namespace
