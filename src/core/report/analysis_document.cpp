#include "core/report/analysis_document.h"

#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"
#include "core/text/report_lines.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

// Strips spaces only, not tabs; a text of nothing but spaces gives an empty string.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The page is the form for a paper: every figure of its tables with four
// significant digits and a leading zero, where the text report keeps the
// program's "#.##" form.
std::string Paper(double x, char separator, Language language)
{
    return FourSignificant(x, separator, language);
}

// A treatment without a label is shown by its number.
std::string Label(const std::vector<std::string>& labels, int t)
{
    return t >= 1 && t <= static_cast<int>(labels.size()) ? labels[t - 1] : std::to_string(t);
}

// The table of an analysis of variance on the page, under the text
// report's column heads.
DocumentBlock AnovaTableBlock(std::vector<std::vector<std::string>> rows, double alpha, char separator,
                              Language language)
{
    return Table({Say(language, "Fuentes de Variación"), Say(language, "Grados de Libertad"),
                  Say(language, "Suma de Cuadrados"), Say(language, "Varianzas"), Say(language, "Estadística F"),
                  Say(language, "Valor F({})", {FloatToStr(alpha, separator)}), ""},
                 std::move(rows), {});
}

// The report's lines from `from` up to `to` as paragraphs, the blank ones
// dropped.
DocumentBlock LinesAsParagraphs(const ReportLines& report, std::size_t from, std::size_t to)
{
    ReportLines lines;
    for (std::size_t k = from; k < to && k < report.size(); ++k)
        if (report[k].find_first_not_of(' ') != std::string::npos)
            lines.push_back(report[k]);
    return Paragraphs(std::move(lines));
}

// A report without a table: its title as the heading, the rest as lines.
Document TitledLines(const ReportLines& report)
{
    if (report.empty())
        return {};
    return {Heading(Trimmed(report.front())), LinesAsParagraphs(report, 1, report.size())};
}

// The table of the analysis of variance with the report's own figures, and
// what the report says after it.
Document AnovaReport(const TestEvidence& e, char separator, Language language)
{
    const ReportLines& report = e.report;
    const std::string totalLine = " " + Say(language, "TOTAL");
    const auto total = std::find_if(report.begin(), report.end(), [&totalLine](const std::string& line) {
        return line.rfind(totalLine, 0) == 0;
    });
    if (report.empty() || !HasErrorVariance(e.anova) || total == report.end())
        return TitledLines(report);
    const AnovaTable& a = e.anova;
    const double critical = FQuantile(1.0 - e.alpha, a.sourceDf, a.errorDf);
    auto source = [&](const std::string& name, double ss, double ms, double f) {
        return std::vector<std::string>{name, std::to_string(a.sourceDf), Paper(ss, separator, language),
                                        Paper(ms, separator, language), Paper(f, separator, language),
                                        Paper(critical, separator, language), f > critical ? "*" : ""};
    };
    std::vector<std::vector<std::string>> rows{
        source(Say(language, "Filas"), a.ss.rows, a.msRows, a.fRows),
        source(Say(language, "Columnas"), a.ss.columns, a.msColumns, a.fColumns),
        source(Say(language, "Tratamientos"), a.ss.treatments, a.msTreatments, a.fTreatments),
        {Say(language, "Error"), std::to_string(a.errorDf), Paper(a.ss.error, separator, language), Paper(a.msError, separator, language),
         "", "", ""},
        {Say(language, "TOTAL"), std::to_string(a.sourceDf * 3 + a.errorDf), Paper(a.ss.total, separator, language), "", "", "",
         ""}};
    return {Heading(Trimmed(report.front())), AnovaTableBlock(std::move(rows), e.alpha, separator, language),
            Paragraphs(ReportLines(total + 1, report.end()))};
}

// The column heads of a block of the text report: its fields, which two
// blanks or more part.
std::vector<std::string> ColumnHeads(const std::string& line)
{
    std::vector<std::string> heads;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = line.find("  ", at);
        heads.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = line.find_first_not_of(' ', end);
    }
    return heads;
}

// The least-squares report (lost plots, several squares): the lines it
// always has, in their order and in any language, give the headings, the
// sentences and the sources' names; the tables are the fit's own figures,
// in the paper's forms. The report reads
//   title, " ", what was fitted, a line for each level without plots, the
//   type II line, [the exception without an error variance], the table
//   (two heading lines, a rule, the sources, the error, a rule, the total,
//   a blank line, the footnote), then, each after a blank line, a heading,
//   its column heads and its rows: the lost plots' estimates (when plots
//   were lost), the least-squares means and their comparisons.
Document FieldAnovaReport(const TestEvidence& e, const std::vector<std::string>& labels, char separator,
                          Language language)
{
    const ReportLines& report = e.report;
    const LinearFit& fit = *e.field;
    const std::string rule(75, '-');
    const auto firstRule = std::find(report.begin(), report.end(), rule);
    if (!fit.errorVariance || firstRule - report.begin() < 4)
        return TitledLines(report);
    const std::size_t table = static_cast<std::size_t>(firstRule - report.begin()) - 2;
    const std::size_t errorLine = table + 3 + fit.sources.size();
    const std::size_t footnote = errorLine + 4;
    if (footnote >= report.size())
        return TitledLines(report);
    Document document{Heading(Trimmed(report.front())), LinesAsParagraphs(report, 1, table)};
    // Each line's name as the text report gives it, in its first 16 places.
    const auto name = [&report](std::size_t line) { return Trimmed(report[line].substr(0, 16)); };
    std::vector<std::vector<std::string>> rows;
    for (const ModelSource& s : fit.sources) {
        const double critical = FQuantile(1.0 - e.alpha, s.df, fit.errorDf);
        rows.push_back({name(table + 3 + rows.size()), std::to_string(s.df), Paper(s.ss, separator, language),
                        Paper(s.ms, separator, language), Paper(s.f, separator, language), Paper(critical, separator, language),
                        s.f > critical ? "*" : ""});
    }
    rows.push_back({name(errorLine), std::to_string(fit.errorDf), Paper(fit.ssError, separator, language),
                    Paper(fit.msError, separator, language), "", "", ""});
    rows.push_back({name(errorLine + 2), std::to_string(fit.totalDf), Paper(fit.ssTotal, separator, language), "", "", "", ""});
    document.push_back(AnovaTableBlock(std::move(rows), e.alpha, separator, language));
    document.push_back(LinesAsParagraphs(report, footnote, footnote + 1));

    std::size_t at = footnote + 2; // the first block's heading, after its blank line
    const auto block = [&](std::vector<std::vector<std::string>> cells) {
        if (at + 1 >= report.size())
            return;
        document.push_back(Heading(report[at]));
        const std::size_t count = cells.size();
        document.push_back(Table(ColumnHeads(report[at + 1]), std::move(cells), {}));
        at += 2 + count + 1;
    };
    if (fit.lost > 0) {
        std::vector<std::vector<std::string>> estimates;
        for (const FittedPlot& plot : fit.plots)
            if (plot.lost && at + 2 + estimates.size() < report.size())
                estimates.push_back({std::to_string(plot.square), std::to_string(plot.row),
                                     std::to_string(plot.column), Label(labels, plot.treatment),
                                     FourDecimals(plot.fitted, separator, language)}); // NaN: no estimate
        block(std::move(estimates));
    }
    std::vector<std::vector<std::string>> means;
    for (int t = 1; t <= fit.n; ++t)
        means.push_back({Label(labels, t), FourDecimals(fit.means[t - 1].mean, separator, language),
                         FourDecimals(fit.means[t - 1].se, separator, language)});
    block(std::move(means));
    std::vector<std::vector<std::string>> pairs;
    for (const TukeyComparison& c : e.comparisons)
        pairs.push_back({Label(labels, c.a) + " - " + Label(labels, c.b), FourDecimals(c.difference, separator, language),
                         FourDecimals(c.lower, separator, language), FourDecimals(c.upper, separator, language),
                         PValueInColumn(c.pAdjusted, separator, language)});
    block(std::move(pairs));
    return document;
}

// The block "Valores p": its lines up to Tukey's comparisons, and these as a
// table under their title.
Document PValues(const TestEvidence& e, const std::vector<std::string>& labels, char separator, Language language)
{
    ReportLines lines = PValueBlock(e, separator, labels, language);
    // Least squares keep their comparisons in the test's report, not here.
    if (e.field || e.comparisons.empty() || lines.size() < e.comparisons.size() + 3)
        return {Heading(lines.front()), Paragraphs(ReportLines(lines.begin() + 1, lines.end()))};
    const auto tukey = lines.end() - static_cast<std::ptrdiff_t>(e.comparisons.size() + 2);
    std::vector<std::vector<std::string>> rows;
    for (const TukeyComparison& c : e.comparisons)
        rows.push_back({Label(labels, c.a) + " - " + Label(labels, c.b), FourDecimals(c.difference, separator, language),
                        FourDecimals(c.lower, separator, language), FourDecimals(c.upper, separator, language),
                        PValueInColumn(c.pAdjusted, separator, language)});
    return {Heading(lines.front()), Paragraphs(ReportLines(lines.begin() + 1, tukey - 1)),
            Heading(*tukey),
            Table({Say(language, "Par"), Say(language, "Diferencia"), Say(language, "Inferior"),
                   Say(language, "Superior"), Say(language, "p ajustado")},
                  std::move(rows), {})};
}

// Takes the second document by value so that its blocks can be moved rather than copied.
void Append(Document& document, Document more)
{
    document.insert(document.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

Document TestReportDocument(const TestEvidence& e, char decimalSeparator, Language language,
                            const std::vector<std::string>& labels)
{
    switch (e.test) {
    case TestKind::Anova:
        return e.field ? FieldAnovaReport(e, labels, decimalSeparator, language)
                       : AnovaReport(e, decimalSeparator, language);
    case TestKind::Bennett:
    case TestKind::Zimmerman:
        return TitledLines(e.report); // their reports open with their titles
    case TestKind::C:
    case TestKind::M:
        break;
    }
    return {LinesAsParagraphs(e.report, 0, e.report.size())};
}

Document PValueDocument(const TestEvidence& e, const std::vector<std::string>& labels, char decimalSeparator,
                        Language language)
{
    return PValues(e, labels, decimalSeparator, language);
}

Document AnalysisDocument(const TestEvidence& e, const AnalysisDocumentParts& parts)
{
    Document document = TestReportDocument(e, parts.decimalSeparator, parts.language, parts.labels);
    if (parts.pValues)
        Append(document, PValues(e, parts.labels, parts.decimalSeparator, parts.language));
    if (parts.summary)
        Append(document, SummaryDocument(*parts.summary, parts.labels, e.alpha, parts.decimalSeparator));
    return document;
}

} // namespace ls
