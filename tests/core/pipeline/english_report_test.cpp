// The analysis reports in English: every block of every test on every data
// file of the tests reads without a Spanish word or mark (the data's own
// labels aside), and the worked examples read as the expected English text.
// The Spanish reports are held byte for byte by the other tests.

#include "core/files/long_csv.h"
#include "core/files/table.h"
#include "core/analysis/randomization.h"
#include "core/pipeline/analysis_pipeline.h"
#include "core/square/grid.h"
#include "core/text/document.h"
#include "core/text/text.h"
#include "../../language_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ls {
namespace {

const std::string kData = LATINSQUARE_TEST_DATA;

// A data file as the analysis takes it: one whole square, or field data.
struct DataFile {
    std::string name;
    AnalysisRequest request;
};

AnalysisRequest FromLongTable(const LongTable& table)
{
    AnalysisRequest request;
    request.labels = table.labels;
    if (IsOneCompleteSquare(table)) {
        request.sample = table.sample;
        request.layout = table.layout;
    } else {
        request.field = AllSquares(table);
        request.layout = request.field.front().layout;
    }
    return request;
}

std::vector<DataFile> DataFiles()
{
    std::vector<DataFile> files;
    for (const char* folder : {"long_csv", "edges", "workbook"})
        for (const auto& entry : std::filesystem::directory_iterator(kData + "/" + folder)) {
            if (entry.path().extension() != ".csv")
                continue;
            const LongCsvFile file = ReadLongCsvFile(entry.path().string(), LongCsvContent::DataAndLayout);
            if (file.table) // the files a reader refuses have no report
                files.push_back({std::string(folder) + "/" + entry.path().filename().string(),
                                 FromLongTable(*file.table)});
        }
    // Data that leave figures undefined: every observation equal, and rows,
    // columns and treatments that explain everything (no error variance).
    for (const int n : {3, 5}) {
        DataFile constant{"constant " + std::to_string(n) + " x " + std::to_string(n), {}};
        constant.request.layout = TreatmentLayout::Cyclic(n);
        constant.request.sample = LatinSquareSample(n);
        DataFile additive{"additive " + std::to_string(n) + " x " + std::to_string(n), {}};
        additive.request.layout = TreatmentLayout::Cyclic(n);
        additive.request.sample = LatinSquareSample(n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                constant.request.sample.SetY(i, j, 7.0);
                additive.request.sample.SetY(i, j, 10.0 * i + j + 100.0 * additive.request.layout.At(i, j));
            }
        for (int t = 1; t <= n; ++t) {
            constant.request.labels.push_back(std::to_string(t));
            additive.request.labels.push_back(std::to_string(t));
        }
        files.push_back(constant);
        files.push_back(additive);
    }
    for (const char* name : {"worked-example.asc", "wide-20-ties.asc"}) {
        NumericTable table;
        EXPECT_EQ(LoadTable(table, kData + "/table/" + name).code, kTableOk) << name;
        DataFile file{std::string("table/") + name, {}};
        const int n = table.NrOfColumns();
        file.request.layout = TreatmentLayout::Cyclic(n);
        file.request.sample = FieldSquareFromTable(table, file.request.layout).sample;
        for (int t = 1; t <= n; ++t)
            file.request.labels.push_back(std::to_string(t));
        files.push_back(file);
    }
    return files;
}

// The report without the data's own labels, which may be Spanish words, as
// the text report and the page print them.
std::string WithoutLabels(std::string text, const std::vector<std::string>& labels)
{
    for (const std::string& label : labels) {
        if (label.empty() || label.find_first_not_of("0123456789.,-") == std::string::npos)
            continue;
        for (const std::string& printed : {label, PrintableLines({label}).front(), HtmlEscaped(label)})
            for (std::size_t at = text.find(printed); at != std::string::npos; at = text.find(printed, at))
                text.replace(at, printed.size(), "<label>");
    }
    return text;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct Option {
    const char* name;
    void (*set)(AnalysisRequest&);
};

// Every block an analysis can show, the comparisons' methods and
// adjustments, and the options the data refuse (on three treatments most of
// the contrasts are sound, on more of the wrong length).
const Option kOptions[] = {
    {"report", [](AnalysisRequest&) {}},
    {"p-values and summary",
     [](AnalysisRequest& r) {
         r.pValueBlock = true;
         r.summaryBlock = true;
         // The default randomization of the small squares (exact), a short
         // Monte Carlo one of the large.
         if (r.layout.Size() > 5)
             r.randomization.draws = 999;
     }},
    {"Fisher's LSD, polynomial contrasts",
     [](AnalysisRequest& r) {
         r.comparisons.method = ComparisonMethod::Lsd;
         r.comparisons.polynomial = true;
         r.summaryBlock = true;
     }},
    {"Dunnett, greater, and a contrast with Scheffe's adjustment",
     [](AnalysisRequest& r) {
         r.comparisons.method = ComparisonMethod::Dunnett;
         r.comparisons.control = r.labels.front();
         r.comparisons.alternative = Alternative::Greater;
         std::string contrast = "first against second: 1, -1";
         for (int t = 3; t <= r.layout.Size(); ++t)
             contrast += ", 0";
         // Of three treatments: the wrong length for the larger squares.
         r.comparisons.contrasts = {contrast, "three: 1, 1, -2"};
         r.comparisons.contrastAdjustment = ContrastAdjustment::Scheffe;
     }},
    {"Duncan", [](AnalysisRequest& r) { r.comparisons.method = ComparisonMethod::Duncan; }},
    {"Student-Newman-Keuls, two contrasts with Holm's adjustment",
     [](AnalysisRequest& r) {
         r.comparisons.method = ComparisonMethod::Snk;
         r.comparisons.contrasts = {"a: 1, -1, 0", "b: 1, 0, -1"};
         r.comparisons.contrastAdjustment = ContrastAdjustment::Holm;
     }},
    {"Scheffe", [](AnalysisRequest& r) { r.comparisons.method = ComparisonMethod::Scheffe; }},
    {"Dunnett without a control", [](AnalysisRequest& r) { r.comparisons.method = ComparisonMethod::Dunnett; }},
    {"Dunnett with an unknown control",
     [](AnalysisRequest& r) {
         r.comparisons.method = ComparisonMethod::Dunnett;
         r.comparisons.control = "nobody";
     }},
    {"a contrast without a name", [](AnalysisRequest& r) { r.comparisons.contrasts = {"1, -1, 0"}; }},
    {"a contrast with a word for a coefficient", [](AnalysisRequest& r) { r.comparisons.contrasts = {"c: 1, x, -1"}; }},
    {"a contrast of zeros", [](AnalysisRequest& r) { r.comparisons.contrasts = {"c: 0, 0, 0"}; }},
    {"a contrast that does not sum to 0", [](AnalysisRequest& r) { r.comparisons.contrasts = {"c: 1, 1, 1"}; }},
};

TEST(EnglishReportTest, NoSpanishIsLeftInAnyBlockOfAnyTestOnAnyDataFile)
{
    const std::vector<DataFile> files = DataFiles();
    ASSERT_GE(files.size(), 15u);
    for (const DataFile& file : files)
        for (const TestKind test : {TestKind::Anova, TestKind::Bennett, TestKind::Zimmerman, TestKind::C, TestKind::M})
            for (const Option& option : kOptions) {
                AnalysisRequest request = file.request;
                request.test = test;
                request.language = Language::English;
                option.set(request);
                const AnalysisResult result = Analyse(request);
                const std::string text = WithoutLabels(Joined(result.Lines()), request.labels);
                const std::string page =
                    WithoutLabels(HtmlPage("Analysis report", result.AsDocument(), Language::English), request.labels);
                const std::string where = file.name + ", test " + std::to_string(static_cast<int>(test)) + ", " +
                                          option.name;
                EXPECT_EQ(testing::SpanishLeft(text), std::vector<std::string>{}) << where << "\n" << text;
                EXPECT_EQ(testing::SpanishLeft(page), std::vector<std::string>{}) << where;
                EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos) << where;
            }
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

AnalysisRequest FromFile(const std::string& name)
{
    for (const DataFile& file : DataFiles())
        if (file.name == name)
            return file.request;
    ADD_FAILURE() << "no data file " << name;
    return {};
}

// The worked examples, read line by line against an English statistics
// text: each test on the 3 x 3 example, lost plots in one and in two
// squares, the summary and the diagnostics, the comparisons with their
// letters, the polynomial contrasts, a contrast, Dunnett's comparisons.
TEST(EnglishReportTest, TheWorkedExamplesReadAsTheExpectedEnglish)
{
    struct Expected {
        const char* data;
        TestKind test;
        void (*set)(AnalysisRequest&);
        const char* expected; // in tests/data/english
    };
    const auto none = [](AnalysisRequest&) {};
    const auto pValues = [](AnalysisRequest& r) { r.pValueBlock = true; };
    const Expected cases[] = {
        {"table/worked-example.asc", TestKind::Anova,
         [](AnalysisRequest& r) {
             r.pValueBlock = true;
             r.summaryBlock = true;
         },
         "worked-example-anova.txt"},
        {"table/worked-example.asc", TestKind::Bennett, pValues, "worked-example-bennett.txt"},
        {"table/worked-example.asc", TestKind::Zimmerman, pValues, "worked-example-zimmerman.txt"},
        {"table/worked-example.asc", TestKind::C, pValues, "worked-example-c.txt"},
        {"table/worked-example.asc", TestKind::M, none, "worked-example-m.txt"},
        {"long_csv/two-squares-lost-plot.csv", TestKind::Anova, none, "two-squares-lost-plot-anova.txt"},
        {"long_csv/five-lost-plots.csv", TestKind::Anova, [](AnalysisRequest& r) { r.summaryBlock = true; },
         "five-lost-plots-anova.txt"},
        {"long_csv/dosis-5x5.csv", TestKind::Anova,
         [](AnalysisRequest& r) {
             r.comparisons.method = ComparisonMethod::Tukey;
             r.comparisons.polynomial = true;
             r.comparisons.contrasts = {"control: 4,-1,-1,-1,-1"};
         },
         "dosis-5x5-comparisons.txt"},
        {"long_csv/dosis-5x5.csv", TestKind::Anova,
         [](AnalysisRequest& r) {
             r.comparisons.method = ComparisonMethod::Dunnett;
             r.comparisons.control = "0";
         },
         "dosis-5x5-dunnett.txt"},
    };
    for (const Expected& c : cases) {
        AnalysisRequest request = FromFile(c.data);
        request.test = c.test;
        request.language = Language::English;
        c.set(request);
        const std::string expected = FileText(kData + "/english/" + c.expected);
        EXPECT_EQ(Joined(Analyse(request).Lines()), expected) << c.expected;
        // The same request in Spanish is the same report line for line.
        request.language = Language::Spanish;
        EXPECT_EQ(Analyse(request).Lines().size(),
                  static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n')))
            << c.expected;
    }
}

// What the core refuses, said in the language asked for: a fit the lost
// plots leave without an error, a test that needs one complete square, a
// randomization above its cost bound.
TEST(EnglishReportTest, RefusalsAreInTheLanguageOfTheRequest)
{
    const int n = 4;
    FieldSquare square{LatinSquareSample(n), TreatmentLayout::Cyclic(n), std::vector<bool>(n * n, false)};
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            square.sample.SetY(i, j, 10.0 + i + 2.0 * j + 3.0 * square.layout.At(i, j) + (i * j) % 3);
    for (const int plot : {0, 5, 10, 15, 3, 6}) // six lost: the error of a 4 x 4 square admits five
        square.lost[plot] = true;
    const struct {
        TestKind test;
        const char* spanish;
        const char* english;
    } cases[] = {
        {TestKind::Anova, "hay 6 parcelas perdidas y el error admite 5 como mucho",
         "there are 6 lost plots and the error allows 5 at most"},
        {TestKind::Zimmerman,
         "La prueba de Zimmerman necesita un cuadrado completo; con parcelas perdidas o varios cuadrados use el "
         "análisis de varianza o la prueba de Bennett.",
         "Zimmerman's test needs a complete square; with lost plots or several squares use the analysis of "
         "variance or Bennett's test."},
        {TestKind::M,
         "La prueba M necesita un cuadrado completo; con parcelas perdidas o varios cuadrados use el análisis de "
         "varianza o la prueba de Bennett.",
         "Test M needs a complete square; with lost plots or several squares use the analysis of variance or "
         "Bennett's test."},
    };
    for (const auto& c : cases)
        for (const Language language : {Language::Spanish, Language::English}) {
            AnalysisRequest request;
            request.field = {square};
            request.layout = square.layout;
            request.labels = NumberLabels(n);
            request.test = c.test;
            request.language = language;
            const AnalysisResult result = Analyse(request);
            ASSERT_TRUE(result.refusal) << c.english;
            EXPECT_EQ(*result.refusal, language == Language::English ? c.english : c.spanish);
            EXPECT_EQ(result.Lines(), ReportLines{*result.refusal});
        }

    const RandomizationTooCostly tooCostly(3.0 * 3600.0, 1'000'000'000, 2, 5'000'000);
    EXPECT_EQ(std::string(tooCostly.what()),
              "la aleatorización costaría unos 3 horas de CPU (1000000000 permutaciones de filas y columnas con 2 "
              "parcelas perdidas), más que el límite de 10 minutos; con 5000000 permutaciones o menos cabe en él");
    EXPECT_EQ(RandomizationCostMessage(tooCostly, Language::Spanish), tooCostly.what());
    EXPECT_EQ(RandomizationCostMessage(tooCostly, Language::English),
              "the randomization would take about 3 hours of CPU time (1000000000 row and column permutations with "
              "2 lost plots), more than the limit of 10 minutes; 5000000 permutations or fewer fit within it");
    EXPECT_EQ(RandomizationCostMessage(RandomizationTooCostly(90.0, 4'000'000, 0, 3'000'000), Language::English),
              "the randomization would take about 2 minutes of CPU time (4000000 row and column permutations), more "
              "than the limit of 10 minutes; 3000000 permutations or fewer fit within it");
}

// A figure the data leave undefined is said in the report's language, in
// every block: every observation equal leaves no F, no p-value, no
// standardized residual.
TEST(EnglishReportTest, UndefinedFiguresAreSaidInTheLanguage)
{
    AnalysisRequest request;
    request.layout = TreatmentLayout::Cyclic(4);
    request.sample = LatinSquareSample(4);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            request.sample.SetY(i, j, 7.0);
    request.labels = NumberLabels(4);
    request.pValueBlock = true;
    request.summaryBlock = true;
    request.language = Language::English;
    const std::string english = Joined(Analyse(request).Lines());
    EXPECT_NE(english.find("Rows, F(3,6): p = undefined\n"), std::string::npos) << english;
    EXPECT_NE(english.find("R²: undefined\n"), std::string::npos) << english;
    EXPECT_EQ(english.find("definido"), std::string::npos) << english;
    request.language = Language::Spanish;
    const std::string spanish = Joined(Analyse(request).Lines());
    EXPECT_NE(spanish.find("Filas, F(3,6): p = no definido\n"), std::string::npos) << spanish;
    EXPECT_EQ(spanish.find("undefined"), std::string::npos) << spanish;
}

} // namespace
} // namespace ls
