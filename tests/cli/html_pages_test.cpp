// Every data file analysed with every test, its p-values, its summary and
// its comparisons, written as the HTML page: the page is the paper-ready
// form of the text report. Each heading of the text report is a heading of
// the page and each heading of the page a line of the report; the page
// holds no fixed-pitch block; its tables give every number a leading zero,
// every p-value four significant digits, and no blank where a figure
// belongs.

#include "../data_files.h"
#include "cli_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ls::cli::testing::RunCli;

std::vector<std::string> DataFiles() { return ls::testing::TestDataFiles({"table", "long_csv"}); }

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text as the page writes it.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The lines of a text report that head a part of it: the tests' titles
// and the titles of the blocks the program adds.
bool IsHeading(const std::string& line)
{
    static const char* const kHeadings[] = {
        "Análisis de Varianza (Enfoque Clásico)", "Prueba de Bennett basada en Rangos",
        "Prueba de Zimmerman basada en Rangos", "Valores p", "Comparaciones de Tukey",
        "Estimaciones de las parcelas perdidas", "Medias de mínimos cuadrados de los tratamientos", "Resumen",
        "Diagnóstico", "Comparaciones múltiples: ", "Comparaciones con el control ", "Contrastes polinomiales",
        "Contrastes (",
    };
    const std::string trimmed = Trimmed(line);
    for (const char* heading : kHeadings)
        if (trimmed.rfind(heading, 0) == 0)
            return true;
    return false;
}

int SignificantDigits(const std::string& number)
{
    std::string mantissa = number.substr(0, number.find_first_of("Ee"));
    mantissa.erase(std::remove_if(mantissa.begin(), mantissa.end(), [](char c) { return c < '0' || c > '9'; }),
                   mantissa.end());
    const std::size_t first = mantissa.find_first_not_of('0');
    return first == std::string::npos ? 1 : static_cast<int>(mantissa.size() - first);
}

std::vector<std::string> CellsOf(const std::string& row, const std::string& tag)
{
    std::vector<std::string> cells;
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    for (std::size_t at = row.find(open); at != std::string::npos; at = row.find(open, at + 1))
        cells.push_back(row.substr(at + open.size(), row.find(close, at) - at - open.size()));
    return cells;
}

// "-.5", ".5", ",5": a number without its leading zero.
bool BareFraction(const std::string& cell)
{
    const std::size_t at = !cell.empty() && cell[0] == '-' ? 1 : 0;
    return cell.size() > at + 1 && (cell[at] == '.' || cell[at] == ',') && cell[at + 1] >= '0' && cell[at + 1] <= '9';
}

bool StartsWithANumber(const std::string& cell)
{
    const std::size_t at = !cell.empty() && cell[0] == '-' ? 1 : 0;
    return cell.size() > at && cell[at] >= '0' && cell[at] <= '9';
}

// The page against the text report of the same run.
void CheckPage(const std::string& page, const std::vector<std::string>& report)
{
    // Headings, both ways.
    std::vector<std::string> headings;
    for (std::size_t at = page.find("<h2>"); at != std::string::npos; at = page.find("<h2>", at + 1))
        headings.push_back(page.substr(at + 4, page.find("</h2>", at) - at - 4));
    for (const std::string& line : report)
        if (IsHeading(line)) {
            EXPECT_NE(std::find(headings.begin(), headings.end(), Escaped(Trimmed(line))), headings.end())
                << "the report's heading «" << line << "» is no heading of the page";
        }
    for (const std::string& h : headings) {
        const bool inReport = std::any_of(report.begin(), report.end(),
                                          [&h](const std::string& line) { return Escaped(Trimmed(line)) == h; });
        EXPECT_TRUE(inReport) << "the page's heading «" << h << "» is no line of the report";
    }
    EXPECT_EQ(page.find("<pre>"), std::string::npos) << "a fixed-pitch block on the page";

    // Tables, read by their fixed markup (a regular expression over a page
    // of thousands of rows would exhaust the stack).
    for (std::size_t at = page.find("<table>\n<thead>"); at != std::string::npos;
         at = page.find("<table>\n<thead>", at + 1)) {
        const std::size_t headEnd = page.find("</thead>", at);
        const std::size_t bodyEnd = page.find("</tbody>", at);
        ASSERT_NE(bodyEnd, std::string::npos);
        const std::vector<std::string> header = CellsOf(page.substr(at, headEnd - at), "th");
        const bool anova = !header.empty() && header[0] == "Fuentes de Variación";
        for (std::size_t row = page.find("<tr><td>", headEnd); row != std::string::npos && row < bodyEnd;
             row = page.find("<tr><td>", row + 1)) {
            const std::string line = page.substr(row, page.find('\n', row) - row);
            const std::vector<std::string> cells = CellsOf(line, "td");
            SCOPED_TRACE(line);
            ASSERT_EQ(cells.size(), header.size());
            for (std::size_t c = 0; c < cells.size(); ++c) {
                EXPECT_FALSE(BareFraction(cells[c])) << header[c];
                if ((header[c] == "p" || header[c] == "p ajustado") && StartsWithANumber(cells[c])) {
                    EXPECT_LE(SignificantDigits(cells[c]), 4) << cells[c];
                }
                // Blanks only where the analysis of variance's table has no
                // figure: the error's and the total's F, and the mark.
                const bool mayBeBlank =
                    anova && (c + 1 == cells.size() || ((cells[0] == "Error" || cells[0] == "TOTAL") && c >= 3));
                if (!mayBeBlank) {
                    EXPECT_FALSE(cells[c].empty()) << header[c];
                }
            }
        }
    }
}

struct PageRun {
    std::string test;
    std::vector<std::string> options;
};

TEST(HtmlPages, EveryPageHoldsTheReportsHeadingsAndPaperForms)
{
    const ls::cli::testing::ScratchCache cache;
    TempDir dir;
    const std::vector<std::string> files = DataFiles();
    ASSERT_GE(files.size(), 30u);
    const std::vector<PageRun> runs = {
        {"anova", {"--p-values", "--permutations", "500", "--summary"}},
        {"anova", {"--comparisons", "dunnett", "--control", "1", "--polynomial"}},
        {"bennett", {"--p-values", "--permutations", "500"}},
        {"zimmerman", {"--p-values", "--permutations", "500"}},
        {"c", {"--p-values", "--permutations", "500"}},
        {"m", {"--p-values", "--permutations", "500"}},
    };
    int pages = 0, fieldPages = 0;
    for (const std::string& file : files)
        for (const PageRun& run : runs) {
            SCOPED_TRACE(file + " --test " + run.test + (run.options.size() > 1 ? " " + run.options[1] : ""));
            std::vector<std::string> args{"analyse", file, "--test", run.test, "--decimal-separator", "."};
            args.insert(args.end(), run.options.begin(), run.options.end());
            const auto text = RunCli(args);
            if (text.code != 0)
                continue; // refused with its reason: no report, no page
            const std::string page = dir.Path("page" + std::to_string(pages) + ".html");
            args.insert(args.end(), {"--output", page});
            const auto html = RunCli(args);
            ASSERT_EQ(html.code, 0) << html.err;
            CheckPage(ReadBytes(page), text.lines);
            ++pages;
            fieldPages += text.out.find("Mínimos cuadrados: ") != std::string::npos;
        }
    EXPECT_GT(pages, 60);
    EXPECT_GT(fieldPages, 10);
}

// The checks catch what they look for: pages that must fail.
TEST(HtmlPages, TheChecksCatchThePagesTheyForbid)
{
    const std::vector<std::string> report{"Prueba de Bennett basada en Rangos", "", "Estadística de prueba B= 1.5"};
    const std::string good = "<h2>Prueba de Bennett basada en Rangos</h2>\n<p>Estadística de prueba B= 1.5</p>\n";
    const struct {
        std::string page;
        std::vector<std::string> report;
    } bad[] = {
        {"<pre>Prueba de Bennett basada en Rangos\n</pre>\n", report},              // heading lost
        {good + "<h2>Otra cosa</h2>\n", report},                                  // heading not in the report
        {good + "<pre>x</pre>\n", report},                                        // fixed pitch
        {good + "<table>\n<thead><tr><th>Par</th><th>p</th></tr>\n</thead>\n<tbody>\n"
                "<tr><td>1 - 2</td><td>.5</td></tr>\n</tbody>\n</table>\n",
         report},                                                                 // no leading zero
        {good + "<table>\n<thead><tr><th>Par</th><th>p ajustado</th></tr>\n</thead>\n<tbody>\n"
                "<tr><td>1 - 2</td><td>0.000190795089345053</td></tr>\n</tbody>\n</table>\n",
         report},                                                                 // 15 digits
        {good + "<table>\n<thead><tr><th>Media</th><th>Grupo</th></tr>\n</thead>\n<tbody>\n"
                "<tr><td>1.5</td><td></td></tr>\n</tbody>\n</table>\n",
         report},                                                                 // a blank letter
    };
    // The good page passes.
    CheckPage(good, report);
    for (const auto& b : bad) {
        SCOPED_TRACE(b.page);
        testing::TestPartResultArray failures;
        {
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            CheckPage(b.page, b.report);
        }
        EXPECT_GT(failures.size(), 0);
    }
}

} // namespace
