/*
 * Checks the summary, the diagnostics and the residual charts that the analyse command adds to an
 * analysis of variance. The fixture writes a 5 x 5 square to a temporary folder, and Args puts the
 * common options in front of those a test adds. Most tests call RunCli in the same process; those
 * that draw charts or pages start the program through RunCliProcess and then inspect the files it
 * wrote. A last test repeats the checks on data with lost plots and two squares, where the figures
 * come from a least-squares fit.
 */
#include "../command_line.h"
#include "../svg_check.h"
#include "cli_run.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ls::cli::testing::RunCli;

// The 5 x 5 square of the core's tests against R, as a long CSV with
// treatment labels: R's figures for it are in tests/core/summary.
std::string SquareCsv()
{
    // The two grids belong together cell by cell: y has the responses and t the treatments,
    // numbered from 1 so that labels[0] stays unused. Treatment E, for example, has the responses
    // 19, 24, 23, 22 and 11, whose mean of 19.8 is checked in several tests. A change to a single
    // cell changes nearly all expected figures below.
    const int y[5][5] = {{10, 14, 19, 12, 25}, {16, 11, 13, 24, 18}, {13, 23, 11, 17, 15}, {22, 17, 15, 10, 13},
                         {18, 12, 24, 14, 11}};
    const int t[5][5] = {{1, 3, 5, 2, 4}, {4, 1, 3, 5, 2}, {2, 5, 1, 4, 3}, {5, 4, 2, 3, 1}, {3, 2, 4, 1, 5}};
    const char* labels[] = {"", "A", "B", "C", "D", "E"};
    std::string csv = "fila,columna,tratamiento,respuesta\n";
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            csv += std::to_string(i + 1) + "," + std::to_string(j + 1) + "," + labels[t[i][j]] + "," +
                   std::to_string(y[i][j]) + "\n";
    return csv;
}

class AnalyseSummary : public ::testing::Test {
protected:
    // The added options go at the end, so a test can give an option and its value as two
    // neighbouring words. The decimal point is fixed here, and expected texts are written with it.
    std::vector<std::string> Args(std::vector<std::string> more) const
    {
        std::vector<std::string> args{"analyse", square_, "--test", "anova", "--decimal-separator", "."};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // The order of these members matters: they are initialised from top to bottom, and square_ is
    // written through dir_, which must therefore exist first. gtest builds a new fixture for each
    // test, so no test sees files left by another.
    TempDir dir_;
    std::string square_ = dir_.Write("cuadro.csv", SquareCsv());
    ls::cli::testing::ScratchCache cache_;
};

// The blocks follow the report and "Valores p"; what comes before them is
// the report without --summary, byte for byte.
TEST_F(AnalyseSummary, AppendsTheBlocksAfterTheReport)
{
    for (const bool pValues : {false, true}) {
        SCOPED_TRACE(pValues ? "with p-values" : "without p-values");
        // Both variants differ from their plain counterpart in the --summary option alone, so
        // whatever follows the common part was added by it.
        const std::vector<std::string> base = pValues ? std::vector<std::string>{"--p-values"}
                                                      : std::vector<std::string>{};
        std::vector<std::string> withSummary = base;
        withSummary.push_back("--summary");
        const auto plain = RunCli(Args(base));
        const auto summary = RunCli(Args(withSummary));
        ASSERT_EQ(plain.code, 0) << plain.err;
        ASSERT_EQ(summary.code, 0) << summary.err;
        // Fatal, since the slice below takes the number of plain lines as its starting point and
        // would mean nothing if the beginnings differed.
        ASSERT_EQ(summary.out.compare(0, plain.out.size(), plain.out), 0);
        const std::vector<std::string> added(summary.lines.begin() + static_cast<long>(plain.lines.size()),
                                             summary.lines.end());
        ASSERT_GT(added.size(), 40u);
        EXPECT_EQ(added[0], "");
        EXPECT_EQ(added[1], "Resumen");
        EXPECT_EQ(added[2], "Media general: 15.88");
        // Mean, standard error and group letter of treatment E. The standard error is the root of
        // the error mean square over the five plots of a treatment: sqrt(20.727 / 5) = 2.036.
        EXPECT_NE(std::find(added.begin(), added.end(), "E               19.8            2.036           a"),
                  added.end());
        EXPECT_NE(std::find(added.begin(), added.end(), "Diagnóstico"), added.end());
    }
}

// Two kinds of wrong use that end with exit code 2: an anova option with another test, and a chart
// name whose ending isn't supported. The message has to name what would be accepted.
TEST_F(AnalyseSummary, OnlyForTheAnalysisOfVariance)
{
    for (const char* option : {"--summary", "--residual-chart"}) {
        std::vector<std::string> args{"analyse", square_, "--test", "bennett", option};
        // This option takes a file name. Giving it a valid one makes sure that the refusal is
        // about the chosen test and not about the name.
        if (std::string(option) == "--residual-chart")
            args.push_back(dir_.Path("r.svg"));
        const auto r = RunCli(args);
        EXPECT_EQ(r.code, 2) << option;
        EXPECT_NE(r.err.find("--test anova"), std::string::npos) << r.err;
    }
    const auto badName = RunCli(Args({"--residual-chart", dir_.Path("r.gif")}));
    EXPECT_EQ(badName.code, 2);
    EXPECT_NE(badName.err.find(".svg, .pdf, .png or .bmp"), std::string::npos) << badName.err;
}

// Always in the JSON of the analysis of variance, with or without
// --summary; the figures are the core's (checked against R there).
TEST_F(AnalyseSummary, JsonHasTheSummaryAndTheDiagnostics)
{
    const auto r = RunCli(Args({"--format", "json"}));
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    const QJsonObject summary = json["summary"].toObject();
    EXPECT_DOUBLE_EQ(summary["grand_mean"].toDouble(), 15.88);
    // The coefficient of variation is the root of the error mean square relative to the grand
    // mean: 4.5527 / 15.88 = 28.67 %.
    EXPECT_NEAR(summary["cv_percent"].toDouble(), 28.66911148044138, 1e-9);
    // With mean squares of 0.66 for rows, 1.26 for columns and 20.727 for error, this is (0.66 +
    // 1.26 + 4 x 20.727) / (6 x 20.727) = 0.682. A value below 1 means that rows and columns
    // removed less variation than their degrees of freedom cost.
    EXPECT_NEAR(summary["relative_efficiency"].toObject()["completely_randomized"].toDouble(), 0.68210571459204461,
                1e-12);
    const QJsonArray means = summary["means"].toArray();
    ASSERT_EQ(means.size(), 5);
    const QJsonArray labels = json["treatments"].toArray();
    for (int t = 0; t < 5; ++t) {
        const QJsonObject mean = means[t].toObject();
        EXPECT_EQ(mean["treatment"], labels[t]); // in the order of "treatments"
        // All five means share one letter although the F test is significant at 5%: the largest
        // difference, 19.8 - 11.8 = 8, is still too small for Tukey's comparison.
        EXPECT_EQ(mean["group"].toString(), "a");
        EXPECT_NEAR(mean["se"].toDouble(), 2.0360091682832211, 1e-12);
        if (mean["treatment"].toString() == "E") {
            EXPECT_DOUBLE_EQ(mean["mean"].toDouble(), 19.8);
        }
    }

    const QJsonObject diagnostics = json["diagnostics"].toObject();
    const QJsonArray residuals = diagnostics["residuals"].toArray();
    ASSERT_EQ(residuals.size(), 25);
    // Residuals are listed row by row, so index 24 is the cell in row 5, column 5.
    const QJsonObject last = residuals[24].toObject();
    EXPECT_EQ(last["row"].toInt(), 5);
    EXPECT_EQ(last["column"].toInt(), 5);
    EXPECT_EQ(last["observed"].toDouble(), 11);
    // Row mean + column mean + treatment mean - twice the grand mean: 15.8 + 16.4 + 19.8 - 31.76 =
    // 20.24.
    EXPECT_NEAR(last["fitted"].toDouble(), 20.240000000000002, 1e-9);
    EXPECT_NEAR(last["residual"].toDouble(), 11 - 20.240000000000002, 1e-9);
    // The residual is divided by its own standard error. In a complete 5 x 5 square a residual
    // keeps 12/25 of the error variance, so -9.24 / sqrt(20.727 x 0.48) = -2.929. This stays just
    // inside the limit of 3 for outliers, and the outlier list below is therefore empty.
    EXPECT_NEAR(last["standardized"].toDouble(), -2.9294535830546611, 1e-9);
    EXPECT_NEAR(diagnostics["shapiro_wilk"].toObject()["w"].toDouble(), 0.92157008976619004, 1e-6);
    EXPECT_NEAR(diagnostics["shapiro_wilk"].toObject()["p_value"].toDouble(), 0.055637336973130135, 1e-6);
    const QJsonObject nonadditivity = diagnostics["nonadditivity"].toObject();
    EXPECT_EQ(nonadditivity["df1"].toInt(), 1);
    // One degree of freedom of the 12 for error goes to the nonadditivity term, which leaves 11.
    // Brown-Forsythe compares the five treatment groups of 25 plots, hence 5 - 1 = 4 and 25 - 5 =
    // 20.
    EXPECT_EQ(nonadditivity["df2"].toInt(), 11);
    EXPECT_NEAR(nonadditivity["f"].toDouble(), 0.21380390382052544, 1e-9);
    const QJsonObject brownForsythe = diagnostics["brown_forsythe"].toObject();
    EXPECT_EQ(brownForsythe["df1"].toInt(), 4);
    EXPECT_EQ(brownForsythe["df2"].toInt(), 20);
    EXPECT_NEAR(brownForsythe["p_value"].toDouble(), 0.62973529287230967, 1e-9);
    EXPECT_TRUE(diagnostics["outliers"].toArray().isEmpty());

    // Not for the other tests.
    const auto bennett = RunCli({"analyse", square_, "--test", "bennett", "--format", "json"});
    const QJsonObject other = QJsonDocument::fromJson(QByteArray::fromStdString(bennett.out)).object();
    EXPECT_FALSE(other.contains("summary"));
    EXPECT_FALSE(other.contains("diagnostics"));
}

// Writes the same chart once for each supported ending, one of them in capitals, and recognises
// the format by the first bytes of the file. The printed report must be the same as without the
// chart option, and nothing may go to the error output.
TEST_F(AnalyseSummary, ResidualChartInEveryFormat)
{
    const struct {
        const char* name;
        const char* magic;
    } cases[] = {{"residuos.png", "\x89PNG"}, {"residuos.BMP", "BM"}, {"residuos.svg", "<?xml"},
                 {"residuos.pdf", "%PDF-"}};
    // Run through the same kind of process as the cases below, so that the two outputs can be
    // compared byte for byte.
    const CommandOutcome plain = RunCliProcess(Args({}), {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.Path(c.name);
        const CommandOutcome r = RunCliProcess(Args({"--residual-chart", path}), {"-QT_QPA_PLATFORM", "-DISPLAY"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, plain.out);
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.rfind(c.magic, 0), 0u);
        // The first byte of the signature selects the check. SVG is parsed and searched for its
        // texts, the PNG and BMP images are decoded to pixels, and for PDF the signature is the
        // whole check.
        if (c.magic[0] == '<') {
            const SvgContent svg = ReadSvg(QByteArray::fromStdString(bytes));
            ASSERT_TRUE(svg.wellFormed) << svg.error.toStdString();
            for (const char* text : {"Gráfica normal Q-Q de los residuos", "Residuos contra valores ajustados",
                                     "Recta por los cuartiles", "Cero", "Valores ajustados"})
                EXPECT_TRUE(svg.texts.contains(QString::fromUtf8(text))) << text;
        } else if (c.magic[0] != '%') {
            QImage image;
            ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())));
            // Two charts of 560 x 440 side by side, each with its legend below.
            EXPECT_EQ(image.width(), 2 * 560);
            // The legend makes the picture taller than the 440 of the charts, but its exact height
            // is left open.
            EXPECT_GT(image.height(), 440 + 20);
            // The red reference lines are drawn.
            int red = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor p = image.pixelColor(x, y);
                    // The comparison adds 1 or 0. The bounds leave room for shades that arise
                    // where a line's edge blends into the background, and the minimum of 300
                    // pixels asks for whole lines and not a few stray dots.
                    red += p.red() > 150 && p.green() < 80 && p.blue() < 80;
                }
            EXPECT_GT(red, 300);
        }
    }
}

// One UTF-8 page: the report with its tables as tables, the summary and
// the residual charts inline; the text output is untouched by it.
TEST_F(AnalyseSummary, HtmlOutput)
{
    // The .html ending of the --output name is what asks for a page; the second half of the test
    // gives a .txt name and gets plain text.
    const std::string page = dir_.Path("reporte.html");
    const CommandOutcome r =
        RunCliProcess(Args({"--p-values", "--summary", "--output", page}), {"-QT_QPA_PLATFORM", "-DISPLAY"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With --output the report goes to the file, so standard output stays empty.
    EXPECT_EQ(r.out, "");
    const std::string html = ReadBytes(page);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_EQ(html.find("\r\n"), std::string::npos);
    // An XML declaration isn't allowed in the middle of an HTML page, so the charts have to be
    // embedded without the one that a separate SVG file starts with.
    EXPECT_EQ(html.find("<?xml"), std::string::npos);
    EXPECT_NE(html.find("<th>Fuentes de Variación</th>"), std::string::npos);
    // The page's figures to four significant digits with a leading zero (R:
    // 272.24, 68.06, F 3.28369, F(0.95; 4, 12) 3.259166727; rows 2.64,
    // 0.66, F 0.03184).
    EXPECT_NE(html.find("<tr><td>Tratamientos</td><td>4</td><td>272.2</td><td>68.06</td><td>3.284</td><td>3.259</td>"
                        "<td>*</td></tr>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<tr><td>Filas</td><td>4</td><td>2.64</td><td>0.66</td><td>0.03184</td>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Comparaciones de Tukey (intervalos simultáneos al 95%)</h2>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>A - B</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>E</td><td>19.8</td><td>2.036</td><td>a</td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Diagnóstico</h2>"), std::string::npos);
    EXPECT_EQ(std::count(html.begin(), html.end(), '\n') > 50, true);
    const std::size_t svg = html.find("<svg");
    ASSERT_NE(svg, std::string::npos);
    EXPECT_NE(html.find("</svg>", svg), std::string::npos);
    // Searched from the first svg element onwards, so the title has to come from the chart part
    // and not from the text before it.
    EXPECT_NE(html.find("Gráfica normal Q-Q de los residuos", svg), std::string::npos);

    // Any other name gets the text, as before.
    const std::string text = dir_.Path("reporte.txt");
    ASSERT_EQ(RunCli(Args({"--summary", "--output", text})).code, 0);
    const std::string bytes = ReadBytes(text);
    // The text file is in Latin-1, where á is the single byte E1 and ó is F3, and its lines end in
    // CR LF. The page above is UTF-8 with plain line feeds, so the two outputs can't share their
    // last writing step unchanged.
    EXPECT_EQ(bytes.rfind("                  An\xE1lisis de Varianza", 0), 0u);
    EXPECT_NE(bytes.find("Diagn\xF3stico\r\n"), std::string::npos);
}

// Lost plots and several squares: the same blocks, JSON objects, chart and
// page from the least-squares fit (its figures checked against R in the core).
TEST(AnalyseFieldSummary, BlocksJsonChartAndPageFromTheLeastSquaresFit)
{
    TempDir dir;
    const std::string two = TestData("long_csv/two-squares-lost-plot.csv");
    const std::vector<std::string> args{"analyse", two, "--test", "anova", "--rows", "shared",
                                        "--decimal-separator", "."};
    // Appends to a copy, so args stays as it is for the later runs. The position of the data file
    // in it, index 1, is used further down to swap in another file.
    auto with = [&args](std::vector<std::string> more) {
        std::vector<std::string> all = args;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const auto plain = RunCli(args);
    const auto summary = RunCli(with({"--summary"}));
    ASSERT_EQ(summary.code, 0) << summary.err;
    ASSERT_EQ(summary.out.compare(0, plain.out.size(), plain.out), 0);
    // The order of the lines isn't checked, just that each is present in full. In the last one, 31
    // observed plots give 30 degrees of freedom; squares take 1, shared rows 3, columns within
    // squares 6 and treatments 3, so 17 remain for error and 16 after the nonadditivity term.
    for (const char* line :
         {"Media general de las parcelas observadas: 33.1258", "R²: 0.7581",
          "Eficiencia relativa del cuadrado latino: no definido (se define para un cuadrado completo, sin parcelas "
          "perdidas)",
          "2               32.625          0.4468          bc",
          "Medias de mínimos cuadrados; las que tienen una letra en común no difieren según Tukey-Kramer (alpha = "
          "0.05).",
          "Cuadrado Fila  Columna  Observado     Ajustado      Residuo       Estandarizado",
          "2        3     3        31.9          33.3903       -1.4903       -1.582",
          "La parcela perdida no tiene residuo; las pruebas usan las parcelas observadas.",
          "No aditividad de Tukey: F(1,16) = 2.88, p = 0.109"})
        EXPECT_NE(std::find(summary.lines.begin(), summary.lines.end(), line), summary.lines.end()) << line;

    // One plot raised far above its fit: an outlier, named with its square.
    std::string csv = ReadBytes(two);
    const std::string plot = "2,4,2,2,32.9\n";
    // Fatal because replace would throw if the line weren't in the file. The fields are square,
    // row, column, treatment and response, so this raises the plot in square 2, row 4, column 2 by
    // 10.
    ASSERT_NE(csv.find(plot), std::string::npos);
    csv.replace(csv.find(plot), plot.size(), "2,4,2,2,42.9\n");
    std::vector<std::string> raised = args;
    raised[1] = dir.Write("raised.csv", csv);
    // The JSON objects don't need --summary, but the outlier sentence looked for in "report"
    // belongs to the summary's text.
    raised.insert(raised.end(), {"--format", "json", "--summary"});
    const auto r = RunCli(raised);
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    // The efficiencies compare designs for a complete square, so here the keys are kept and their
    // values are null.
    const QJsonObject efficiency = json["summary"].toObject()["relative_efficiency"].toObject();
    for (const char* key : {"rows_as_blocks", "columns_as_blocks", "completely_randomized"})
        EXPECT_TRUE(efficiency[key].isNull()) << key;
    const QJsonArray residuals = json["diagnostics"].toObject()["residuals"].toArray();
    ASSERT_EQ(residuals.size(), 31); // the observed plots
    // Plots come square by square and then row by row, which makes the last one square 2, row 4,
    // column 4.
    const QJsonObject last = residuals[30].toObject();
    EXPECT_EQ(last["square"].toInt(), 2);
    EXPECT_EQ(last["row"].toInt(), 4);
    EXPECT_EQ(last["column"].toInt(), 4);
    const QJsonArray outliers = json["diagnostics"].toObject()["outliers"].toArray();
    ASSERT_EQ(outliers.size(), 1);
    EXPECT_EQ(outliers[0].toObject(), (QJsonObject{{"square", 2}, {"row", 4}, {"column", 2}}));
    const auto report = json["report"].toArray();
    EXPECT_TRUE(report.contains(
        QStringLiteral("Posibles valores atípicos (|residuo estandarizado| > 3): cuadrado 2, fila 4, columna 2.")));

    // One square with lost plots: the contract's fields only.
    const auto five = RunCli({"analyse", TestData("long_csv/five-lost-plots.csv"), "--test", "anova", "--format",
                              "json"});
    ASSERT_EQ(five.code, 0) << five.err;
    const QJsonObject fiveJson = QJsonDocument::fromJson(QByteArray::fromStdString(five.out)).object();
    const QJsonArray fiveResiduals = fiveJson["diagnostics"].toObject()["residuals"].toArray();
    ASSERT_EQ(fiveResiduals.size(), 23);
    // Qt returns an object's keys in sorted order, so the list is alphabetical. There is no
    // "square" key when the data have a single square.
    EXPECT_EQ(fiveResiduals[0].toObject().keys(),
              (QStringList{"column", "fitted", "observed", "residual", "row", "standardized"}));

    const std::string chart = dir.Path("residuos.png");
    const std::string page = dir.Path("reporte.html");
    // Chart file and page are asked for in one run, which shows that the two outputs don't get in
    // each other's way.
    const CommandOutcome drawn =
        RunCliProcess(with({"--summary", "--residual-chart", chart, "--output", page}), {"-QT_QPA_PLATFORM", "-DISPLAY"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_EQ(ReadBytes(chart).rfind("\x89PNG", 0), 0u);
    const std::string html = ReadBytes(page);
    EXPECT_NE(html.find("<th>Cuadrado</th>"), std::string::npos);
    // With several squares the residual table starts with the square's number, so this row reads
    // square 2, row 3, column 3, observed 31.9, the same plot as in the text output above.
    EXPECT_NE(html.find("<tr><td>2</td><td>3</td><td>3</td><td>31.9</td>"), std::string::npos);
    EXPECT_NE(html.find("<svg"), std::string::npos);
}

} // namespace
