/*
 * Drives the plan command from its options to its CSV, text, JSON and SVG output, and holds the
 * numbers against tables of reference powers, numbers of squares and differences. Plan puts the
 * command name before a case's options, RunCli runs them in this process, and the tests read the
 * power from the last CSV field or the results from named JSON members. The chart test goes
 * through RunCliProcess instead, so that it can set the environment Qt starts in. The tests share
 * no state, and each run gets its own argument list.
 */
#include "../command_line.h"
#include "../core/planning/crossover_r_reference.h"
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

// The command name has to be the first argument. Adding it here lets the tables of cases hold only
// what differs between them.
std::vector<std::string> Plan(std::vector<std::string> extra)
{
    std::vector<std::string> args{"plan"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Each case takes a working set such as --size 4 --sd 1 --difference 1 and drops, adds or spoils
// one thing, so the reason expected is the only one there is to report.
TEST(PlanCommand, UsageErrorsSayWhy)
{
    // The reason is matched as the start of the message after the program's name, so an entry may
    // stop before the end of the wording.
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
        {{"--williams", "--size", "4", "--sd", "1", "--difference", "1", "--rows", "within"},
         "--williams fixes the blocking (periods shared, subjects within squares): it takes neither --rows nor "
         "--columns"},
        {{"--williams", "--size", "5", "--sd", "1", "--difference", "1", "--squares", "3"},
         "a Williams design of 5 treatments (odd) takes pairs of squares: --squares must be even, not 3"},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(Plan(c.args));
        // A refused plan exits with 2 and leaves standard output empty, so a script that reads the
        // table finds nothing to mistake for a result.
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
    // The references hold several means separated by semicolons, while --means takes commas, hence
    // the replacement below.
    for (const auto& ref : ls::testing::kPowerReferences) {
        std::string effect = ref.effect;
        std::replace(effect.begin(), effect.end(), ';', ',');
        // The kind "f" is passed as --effect-size; any other kind is itself the name of the
        // option.
        const std::string option = std::string(ref.kind) == "f" ? "--effect-size" : "--" + std::string(ref.kind);
        // The reference powers go with an error standard deviation of 1.5. The table always runs
        // to 6 squares here, so ref.squares has to lie between 1 and 6. std::to_string writes six
        // decimals, so an alpha of 0.05 is passed as 0.050000.
        const auto r = RunCli(Plan({"--size", std::to_string(ref.n), "--sd", "1.5", option, effect, "--squares", "6",
                                    "--rows", ref.rows, "--columns", ref.columns, "--alpha",
                                    std::to_string(ref.alpha), "--format", "csv"}));
        ASSERT_EQ(r.code, 0) << r.err;
        // One heading and a row for each of 1 to 6 squares.
        ASSERT_EQ(r.lines.size(), 7u);
        EXPECT_EQ(r.lines[0], "cuadrados,gl_tratamientos,gl_error,lambda,f_critica,potencia");
        // With the heading at index 0, the row for k squares is at index k.
        const std::string& line = r.lines[static_cast<std::size_t>(ref.squares)];
        // The degrees of freedom are compared as text and exactly; for n = 4 the treatments have
        // 3. The comma at the end keeps an error value of 6 from matching 60.
        const auto prefix = std::to_string(ref.squares) + "," + std::to_string(ref.n - 1) + "," +
                            std::to_string(ref.errorDf) + ",";
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        // 15 significant digits in the table.
        const double power = std::stod(line.substr(line.rfind(',') + 1));
        EXPECT_NEAR(power, ref.power, 1e-9) << line;
    }
}

// A cross-over plan: R's powers in the table, the design and its efficiency
// said in the report and the JSON.
TEST(PlanCommand, WilliamsPlansTestTheDirectTreatmentsAdjustedForCarryover)
{
    // The treatment degrees of freedom come from the reference here, and the blocking options are
    // left out because --williams fixes them and refuses --rows and --columns.
    for (const auto& ref : ls::testing::kCrossOverReferences) {
        std::string effect = ref.effect;
        std::replace(effect.begin(), effect.end(), ';', ',');
        const auto r = RunCli(Plan({"--williams", "--size", std::to_string(ref.n), "--sd", "1.5",
                                    "--" + std::string(ref.kind), effect, "--squares", std::to_string(ref.squares),
                                    "--format", "csv"}));
        ASSERT_EQ(r.code, 0) << r.err;
        // The last row is the one for the --squares asked for. Its index cannot be the number of
        // squares, as above, because an odd number of treatments goes up in pairs and skips the
        // odd rows.
        const std::string& line = r.lines.back();
        const auto prefix = std::to_string(ref.squares) + "," + std::to_string(ref.treatmentDf) + "," +
                            std::to_string(ref.errorDf) + ",";
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_NEAR(std::stod(line.substr(line.rfind(',') + 1)), ref.power, 1e-9) << line;
    }

    const auto text =
        RunCli(Plan({"--williams", "--size", "5", "--sd", "1.5", "--difference", "0.9", "--decimal-separator", ","}));
    ASSERT_EQ(text.code, 0) << text.err;
    // Guards the range of ten lines copied next, which would run past the end of a shorter report.
    ASSERT_GE(text.lines.size(), 10u);
    const std::vector<std::string> head(text.lines.begin(), text.lines.begin() + 10);
    // The last row can be checked by hand. Two squares of 5 have 50 plots, and 49 - 9 subjects and
    // squares - 4 periods - 4 carryover - 4 treatments leaves 28. Lambda is 10 replicates x 0.9² /
    // 2 / 1.5² = 1.8, times the efficiency 18/19, which gives 1.70526.
    EXPECT_EQ(head, (std::vector<std::string>{
                        "Planificación: potencia de la prueba F de tratamientos directos, ajustados por el efecto "
                        "residual",
                        "Diseño de Williams (cross-over) de 5 tratamientos, en pares de cuadrados (cada uno con su "
                        "imagen especular); filas: periodos, comunes a los cuadrados; columnas: sujetos, propios de "
                        "cada cuadrado",
                        "Modelo: cuadrados + sujetos + periodos + efecto residual de primer orden + tratamientos",
                        "Eficiencia de los tratamientos directos frente a un diseño sin efecto residual: 94,74 %",
                        "Alfa: 0,05   Desviación típica del error: 1,5",
                        "Efecto: diferencia mínima entre dos tratamientos 0,9 (los demás en el medio)",
                        "Potencia buscada: 0,8",
                        "",
                        "Cuadrados   gl trat.   gl error        Lambda   F crítica   Potencia",
                        "        2          4         28       1,70526       2,714     0,1341",
                    }));
    // Looked for as a whole line anywhere in the report. The 16 is even, as pairs of squares
    // require.
    EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), "Cuadrados necesarios para una potencia de 0,8: 16"),
              text.lines.end())
        << text.out;

    const auto json = RunCli(Plan({"--williams", "--size", "4", "--sd", "1.5", "--difference", "0.9", "--format", "json"}));
    ASSERT_EQ(json.code, 0) << json.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_TRUE(root["williams"].toBool());
    // For n treatments the efficiency is (n² - n - 2) / (n² - n - 1): 10/11 for n = 4, and 18/19,
    // the 94,74 % above, for n = 5.
    EXPECT_NEAR(root["direct_efficiency"].toDouble(), 10.0 / 11, 1e-12);
    EXPECT_EQ(root["rows"].toString(), "shared");
    EXPECT_EQ(root["columns"].toString(), "within");
    // An odd answer is possible here, because an even number of treatments needs no pairs of
    // squares.
    EXPECT_EQ(root["smallest_squares"].toInt(), 17);
    // A plan of Latin squares says nothing of cross-overs.
    const auto squares = RunCli(Plan({"--size", "4", "--sd", "1.5", "--difference", "0.9", "--format", "json"}));
    // The members must be absent, not merely false or zero, so the test asks contains instead of
    // reading a value.
    const QJsonObject plain = QJsonDocument::fromJson(QByteArray::fromStdString(squares.out)).object();
    EXPECT_FALSE(plain.contains("williams"));
    EXPECT_FALSE(plain.contains("direct_efficiency"));
}

TEST(PlanCommand, JsonAndTextNameTheSmallestNumberOfSquares)
{
    for (const auto& ref : ls::testing::kSquaresReferences) {
        // The target power stays last in the list, because the run for 0.8 below overwrites the
        // last element.
        const std::vector<std::string> args{"--size", std::to_string(ref.n), "--sd", "2", "--difference",
                                            std::to_string(ref.difference), "--rows", ref.rows, "--columns",
                                            ref.columns, "--power", "0.9"};
        std::vector<std::string> json = args;
        // --squares 2 limits the table and sets the design whose smallest difference is reported.
        // It does not limit smallest_squares, which may be larger.
        json.insert(json.end(), {"--format", "json", "--squares", "2"});
        const auto r = RunCli(Plan(json));
        ASSERT_EQ(r.code, 0) << r.err;
        const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
        EXPECT_EQ(root["smallest_squares"].toInt(), ref.squaresFor90);
        EXPECT_EQ(root["lines"].toArray().size(), 2);
        EXPECT_EQ(root["smallest_difference"].toObject()["squares"].toInt(), 2);

        std::vector<std::string> eighty = args;
        // Changes the power from 0.9 to 0.8 and has to come before the output options are added,
        // while the power is still the last element.
        eighty.back() = "0.8";
        eighty.insert(eighty.end(), {"--format", "json", "--squares", "2"});
        const QJsonObject at80 =
            QJsonDocument::fromJson(QByteArray::fromStdString(RunCli(Plan(eighty)).out)).object();
        EXPECT_EQ(at80["smallest_squares"].toInt(), ref.squaresFor80);
        // The reference difference belongs to two squares at a power of 0.8, so it is compared in
        // this run and not in the one for 0.9.
        EXPECT_NEAR(at80["smallest_difference"].toObject()["difference"].toDouble(), ref.smallestDifferenceTwoSquares,
                    1e-8);

        // --squares is left out, so the command chooses the length of the table itself; the last
        // check of the loop depends on that.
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
    // A name with a leading minus is removed from the child's environment. With no platform and no
    // display named, the chart has to be drawn offscreen.
    const CommandOutcome r = RunCliProcess(
        {"plan", "--size", "5", "--sd", "1", "--difference", "1", "--squares", "8", "--chart", path},
        {"-QT_QPA_PLATFORM", "-DISPLAY"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const SvgContent svg = ReadSvg(QByteArray::fromStdString(ReadBytes(path)));
    // An SVG that does not parse would leave the counts and texts below without meaning, so the
    // test stops here with the parser's error.
    ASSERT_TRUE(svg.wellFormed) << svg.error.toStdString();
    EXPECT_GE(svg.pointsByStroke.value("#0000ff"), 8); // the curve through the eight numbers of squares
    EXPECT_GE(svg.pointsByStroke.value("#ff0000"), 2); // the target line
    EXPECT_TRUE(svg.texts.contains("Potencia buscada"));
    EXPECT_TRUE(svg.texts.contains("Número de cuadrados"));
}

} // namespace
