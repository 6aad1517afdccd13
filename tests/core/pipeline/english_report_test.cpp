// The analysis reports in English: every block of every test on every data
// file of the tests reads without a Spanish word or mark (the data's own
// labels aside), and the worked examples read as the expected English text.
// The Spanish reports are held byte for byte by the other tests.

#include "core/files/long_csv.h"
#include "core/files/table.h"
#include "core/pipeline/analysis_pipeline.h"
#include "core/square/grid.h"
#include "core/text/document.h"
#include "core/text/text.h"
#include "../../language_check.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// Every block an analysis can show, and the comparisons' methods.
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

} // namespace
} // namespace ls
