#include "core/report/analysis_document.h"

#include "core/statistics/distributions.h"
#include "core/text/catalogue.h"
#include "core/text/format.h"
#include "core/text/report_lines.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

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
        return {Preformatted(report)};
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
    return {Heading(Trimmed(report.front())),
            Table({Say(language, "Fuentes de Variación"), Say(language, "Grados de Libertad"),
                   Say(language, "Suma de Cuadrados"), Say(language, "Varianzas"), Say(language, "Estadística F"),
                   Say(language, "Valor F({})", {FloatToStr(e.alpha, separator)}), ""},
                  std::move(rows), {}),
            Paragraphs(ReportLines(total + 1, report.end()))};
}

std::string Label(const std::vector<std::string>& labels, int t)
{
    return t >= 1 && t <= static_cast<int>(labels.size()) ? labels[t - 1] : std::to_string(t);
}

// The block "Valores p": its lines up to Tukey's comparisons, and these as a
// table under their title.
Document PValues(const TestEvidence& e, const std::vector<std::string>& labels, char separator, Language language)
{
    ReportLines lines = PValueBlock(e, separator, labels, language);
    if (e.comparisons.empty() || lines.size() < e.comparisons.size() + 3)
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

void Append(Document& document, Document more)
{
    document.insert(document.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

Document TestReportDocument(const TestEvidence& e, char decimalSeparator, Language language)
{
    return e.test == TestKind::Anova ? AnovaReport(e, decimalSeparator, language) : Document{Preformatted(e.report)};
}

Document PValueDocument(const TestEvidence& e, const std::vector<std::string>& labels, char decimalSeparator,
                        Language language)
{
    return PValues(e, labels, decimalSeparator, language);
}

Document AnalysisDocument(const TestEvidence& e, const AnalysisDocumentParts& parts)
{
    Document document = TestReportDocument(e, parts.decimalSeparator, parts.language);
    if (parts.pValues)
        Append(document, PValues(e, parts.labels, parts.decimalSeparator, parts.language));
    if (parts.summary)
        Append(document, SummaryDocument(*parts.summary, parts.labels, e.alpha, parts.decimalSeparator));
    return document;
}

} // namespace ls
