/*
 * Runs the analyse command on files of nitrogen doses and checks what multiple comparisons,
 * contrasts and polynomial terms add to the analysis of variance. Numbers are read from the JSON
 * and set against a table of R's figures, item by item, so the order of the pairs is checked along
 * with their values. The text report is compared with and without the extra blocks, and a table of
 * bad option sets checks the exit code and the reason given. The helpers lead from a run to a JSON
 * object, then to one number per array item, then to the comparison.
 */
#include "../command_line.h"
#include "cli_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ls::cli::testing::RunCli;

std::string Data(const char* name) { return std::string(LATINSQUARE_TEST_DATA) + "/long_csv/" + name; }

// Checks the exit code as well, so callers need not. It is an expectation because an assertion
// cannot be used in a function that returns a value; after a failed run the object is typically
// empty and the size checks report it.
QJsonObject Json(const ls::cli::testing::CliOutcome& run)
{
    EXPECT_EQ(run.code, 0) << run.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
}

// An item without the key still adds a 0, so the list keeps its length and the comparison shows
// which position is wrong.
std::vector<double> Field(const QJsonArray& items, const char* key)
{
    std::vector<double> values;
    for (const QJsonValue& item : items)
        values.push_back(item.toObject()[key].toDouble());
    return values;
}

// The tolerance is absolute. Sizes are asserted first because the loop indexes both lists; a
// mismatch leaves this function only, and the caller goes on with its next check.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " " << i;
}

// Two 5 x 5 squares whose treatments are nitrogen doses (0, 40, 80, 120 and
// 200), one complete and one with two lost plots, and R's figures for them:
// emmeans pairs() with adjust = "bonferroni" and "tukey", multcomp's Dunnett
// (two-sided and "greater", control the first dose of the complete square,
// 40 in the other), and the p-values of poly()'s contrasts through emmeans.
// The core's tables test each method; these test what the analysis feeds
// them, from the file to the JSON.
struct EndToEnd {
    const char* file;
    // The treatment's label as the file has it, not its position.
    const char* control;
    // Five doses make 5 x 4 / 2 = 10 pairs for bonferroni and tukey, 4 comparisons with the
    // control for each dunnett list, and 4 polynomial terms.
    std::vector<double> bonferroni, tukey, dunnett, dunnettGreater, polynomial;
};

// A bonferroni figure of exactly 1 is the cap: ten times the raw p-value would be above it.
const EndToEnd kFiles[] = {
    {"dosis-5x5.csv", "0", {0.82654295980991566, 0.00041173711469365769, 0.0076277262549107137, 0.49396698918732412, 0.0089883499054881754, 0.24155156735517117, 1, 0.97084621353559819, 0.015090118260859551, 0.4118586379025882}, {0.37058018699550388, 0.00032408211476653292, 0.0055747730964024189, 0.24866975823557347, 0.0065277482696366462, 0.13677667680623329, 0.99817367539824875, 0.41673816992207835, 0.010717500231090638, 0.21449280361697098}, {0.23123711497674138, 0.00014646606072743484, 0.0026303406654420991, 0.14512100284734608}, {0.11659937216408534, 7.3004637703988351e-05, 0.0013157094056417407, 0.072899974737723361}, {0.042556493216806761, 7.7139318516562105e-05, 0.91078644437149392, 0.015191165898153655}},
    {"dosis-5x5-perdidas.csv", "40", {0.49014589908414996, 0.0016202926800010749, 0.013152045808869632, 1, 0.023154263020939456, 0.5519396030258541, 0.090132302365107261, 0.43320880228026171, 0.00057641517373730041, 0.0030131399357073863}, {0.24090942735240073, 0.001181145303169151, 0.0089953554861836871, 0.85373312693302994, 0.015430365519044087, 0.26515488354320471, 0.054927123594382565, 0.21772330476505553, 0.00042852839281148913, 0.002164081152420283}, {0.14641853022336815, 0.0078520114832854038, 0.16328338261478081, 0.029456512114937494}, {0.99902191246837102, 0.0039326344435032246, 0.082492406198325319, 0.99990335000169417}, {0.24140814495842911, 1.3600203060382572e-05, 0.97333855043459327, 0.02017395834565246}},
};

TEST(AnalyseComparisons, FiguresFromTheFitAgreeWithR)
{
    for (const EndToEnd& f : kFiles) {
        SCOPED_TRACE(f.file);
        // Adds a case's options to the arguments that all runs of this file share.
        const auto args = [&](std::vector<std::string> more) {
            std::vector<std::string> a{"analyse", Data(f.file), "--test", "anova", "--format", "json"};
            a.insert(a.end(), more.begin(), more.end());
            return a;
        };
        const QJsonObject bonferroni = Json(RunCli(args({"--comparisons", "bonferroni", "--polynomial"})));
        ExpectNear(Field(bonferroni["multiple_comparisons"].toObject()["pairs"].toArray(), "p_adjusted"),
                   f.bonferroni, 1e-9, "bonferroni");
        // The terms are read from "p_value", since R's figures for them are not adjusted for their
        // number, while the pairs are read from "p_adjusted".
        ExpectNear(Field(bonferroni["polynomial_contrasts"].toObject()["terms"].toArray(), "p_value"), f.polynomial,
                   1e-9, "polynomial");
        const QJsonObject tukey = Json(RunCli(args({"--comparisons", "tukey"})));
        ExpectNear(Field(tukey["multiple_comparisons"].toObject()["pairs"].toArray(), "p_adjusted"), f.tukey, 1e-8,
                   "tukey");
        // Dunnett's probabilities carry an error below 5e-5 (multcomp's own
        // is of that order).
        const QJsonObject dunnett = Json(RunCli(args({"--comparisons", "dunnett", "--control", f.control})));
        // Two errors below 5e-5, one on each side, can add up to 1e-4; the tolerance is twice
        // that.
        ExpectNear(Field(dunnett["multiple_comparisons"].toObject()["pairs"].toArray(), "p_adjusted"), f.dunnett,
                   2e-4, "dunnett");
        // One-sided, a dose below the control gets a p-value near 1, while one above it gets about
        // half: in the second file 0.146 becomes 0.999 and 0.0079 becomes 0.0039.
        const QJsonObject greater = Json(
            RunCli(args({"--comparisons", "dunnett", "--control", f.control, "--alternative", "greater"})));
        ExpectNear(Field(greater["multiple_comparisons"].toObject()["pairs"].toArray(), "p_adjusted"),
                   f.dunnettGreater, 2e-4, "dunnett greater");
    }
}

// The report gains the blocks asked for and keeps everything before them;
// the summary's letters follow the method, and its sentence names it.
TEST(AnalyseComparisons, BlocksFollowTheReportAndTheSummaryNamesTheMethod)
{
    const std::string file = Data("dosis-5x5.csv");
    const auto plain = RunCli({"analyse", file, "--test", "anova", "--summary", "--decimal-separator", "."});
    // The contrast sets the first dose against the other four: 4 - 1 - 1 - 1 - 1 = 0, as the
    // coefficients must sum to 0.
    const auto lsd = RunCli({"analyse", file, "--test", "anova", "--summary", "--comparisons", "lsd",
                             "--contrast", "testigo: 4,-1,-1,-1,-1", "--decimal-separator", "."});
    ASSERT_EQ(plain.code, 0) << plain.err;
    ASSERT_EQ(lsd.code, 0) << lsd.err;
    // Taken in the plain report, this is where the new blocks go in, so both reports must agree up
    // to here.
    const std::size_t summary = plain.out.find("\nResumen\n");
    ASSERT_NE(summary, std::string::npos);
    EXPECT_EQ(lsd.out.substr(0, summary), plain.out.substr(0, summary));
    EXPECT_NE(lsd.out.find("Comparaciones múltiples: DMS de Fisher (alpha = 0.05)"), std::string::npos);
    EXPECT_NE(lsd.out.find("Contrastes (sin ajuste, alpha = 0.05)"), std::string::npos);
    EXPECT_LT(lsd.out.find("Contrastes (sin ajuste"), lsd.out.find("\nResumen\n"));
    EXPECT_NE(lsd.out.find("no difieren según DMS de Fisher (alpha = 0.05)."), std::string::npos);
    // Without --comparisons the summary's letters come from Tukey.
    EXPECT_NE(plain.out.find("no difieren según Tukey (alpha = 0.05)."), std::string::npos);
}

TEST(AnalyseComparisons, OptionsTheDataCannotServeAreUsageErrors)
{
    const std::string doses = Data("dosis-5x5.csv");
    const std::string named = Data("named-treatments.csv");
    // Some of these show only once the file is read: a control of 7 that is no dose in it, 2
    // coefficients for 5 treatments. They still count as usage errors, code 2. The coefficients
    // 1,1,0,0,0 have the right number but sum to 2.
    const struct {
        std::string file;
        std::vector<std::string> more;
        const char* reason;
    } refused[] = {
        {doses, {"--comparisons", "dunnett"}, "needs --control"},
        {doses, {"--comparisons", "dunnett", "--control", "7"}, "el control «7» no es ninguno de los tratamientos"},
        {doses, {"--control", "0"}, "--control is for --comparisons dunnett"},
        {doses, {"--comparisons", "lsd", "--alternative", "less"}, "--alternative is for --comparisons dunnett"},
        {doses, {"--comparisons", "dunnett", "--control", "0", "--alternative", "up"}, "two-sided, greater or less"},
        {doses, {"--comparisons", "fisher"}, "--comparisons takes tukey"},
        {doses, {"--contrast", "a: 1,-1"}, "tiene 2 coeficientes; se esperaban 5"},
        {doses, {"--contrast", "a: 1,1,0,0,0"}, "no suman 0"},
        {doses, {"--contrast-adjust", "holm"}, "--contrast-adjust is for --contrast"},
        {named, {"--polynomial"}, "necesitan tratamientos que sean dosis"},
    };
    for (const auto& r : refused) {
        std::vector<std::string> args{"analyse", r.file, "--test", "anova"};
        args.insert(args.end(), r.more.begin(), r.more.end());
        const auto run = RunCli(args);
        EXPECT_EQ(run.code, 2) << r.reason;
        EXPECT_NE(run.err.find(r.reason), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // Another test has no table of variance to compare means from, so the option itself is
    // refused.
    const auto c = RunCli({"analyse", doses, "--test", "c", "--comparisons", "lsd"});
    EXPECT_EQ(c.code, 2);
    EXPECT_NE(c.err.find("are for the analysis of variance"), std::string::npos);
}

} // namespace
