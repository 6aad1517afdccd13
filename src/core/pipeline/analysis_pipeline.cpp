#include "core/pipeline/analysis_pipeline.h"

#include "core/analysis/field_evidence.h"
#include "core/analysis/randomization.h"
#include "core/linear_model/linear_model.h"
#include "core/report/analysis_document.h"
#include "core/text/text.h"

#include <iterator>
#include <utility>

namespace ls {

namespace {

void Begin(const AnalysisRequest& request, AnalysisStage stage)
{
    if (request.stageBegins)
        request.stageBegins(stage);
}

bool WantsPValues(const AnalysisRequest& request) { return request.pValues || request.pValueBlock; }

bool WantsSummary(const AnalysisRequest& request)
{
    return request.test == TestKind::Anova && (request.summary || request.summaryBlock);
}

// The test's evidence with the p-values asked for; false when field data
// cannot be fitted (result.refusal says why).
bool RunTheTest(const AnalysisRequest& request, AnalysisResult& result)
{
    const bool fit = !request.field.empty() && request.test == TestKind::Anova;
    Begin(request, fit ? AnalysisStage::Fit : AnalysisStage::Decision);
    if (request.field.empty()) {
        result.evidence = RunTest(request.test, request.sample, request.layout, request.alpha,
                                  request.decimalSeparator, request.cacheFolder, request.progress, 0,
                                  request.language);
    } else {
        try {
            result.evidence = RunFieldTest(request.test, request.field, request.blocking, request.labels,
                                           request.alpha, request.decimalSeparator, request.progress,
                                           request.language);
        } catch (const ModelRefused& refused) {
            result.refusal = refused.what();
            return false;
        }
    }
    if (WantsPValues(request)) {
        Begin(request, AnalysisStage::PValues);
        try {
            if (request.field.empty())
                AddPValues(result.evidence, request.sample, request.layout, request.cacheFolder, request.progress,
                           request.randomization);
            else
                AddFieldPValues(result.evidence, request.field, request.progress, request.randomization);
        } catch (const RandomizationTooCostly& tooCostly) {
            result.refusal = tooCostly.what();
            result.affordablePermutations = tooCostly.affordable;
            return false;
        }
    }
    return true;
}

} // namespace

bool AnalysisResult::Has(ReportBlock::Kind kind) const
{
    for (const ReportBlock& block : blocks)
        if (block.kind == kind)
            return true;
    return false;
}

ReportLines AnalysisResult::Lines() const
{
    if (optionError)
        return {*optionError};
    if (refusal)
        return PrintableLines({*refusal});
    ReportLines lines;
    for (const ReportBlock& block : blocks) {
        if (&block != &blocks.front())
            lines.emplace_back();
        lines.insert(lines.end(), block.lines.begin(), block.lines.end());
    }
    // A label or a name from the file is shown, never obeyed: no line break
    // or terminal escape of its own reaches the report.
    return PrintableLines(std::move(lines));
}

Document AnalysisResult::AsDocument() const
{
    if (optionError)
        return {Preformatted({*optionError})};
    if (refusal)
        return {Preformatted({*refusal})};
    Document document;
    for (const ReportBlock& block : blocks)
        document.insert(document.end(), block.document.begin(), block.document.end());
    return document;
}

AnalysisResult Analyse(const AnalysisRequest& request)
{
    AnalysisResult result;
    result.layout = request.layout;
    result.labels = request.labels;
    result.decimalSeparator = request.decimalSeparator;
    result.language = request.language;
    if (request.comparisons.Any()) {
        const int treatments = request.field.empty() ? request.layout.Size() : request.field.front().layout.Size();
        if (request.test != TestKind::Anova) {
            result.optionError = "las comparaciones y los contrastes son del análisis de varianza";
            return result;
        }
        if ((result.optionError = CheckComparisonOptions(request.comparisons, request.labels, treatments)))
            return result;
    }
    if (!RunTheTest(request, result))
        return result;
    const TestEvidence& evidence = result.evidence;
    const char separator = request.decimalSeparator;
    const Language language = request.language;
    result.blocks.push_back(
        {ReportBlock::Kind::Test, evidence.report, TestReportDocument(evidence, separator, language)});
    if (request.pValueBlock)
        result.blocks.push_back({ReportBlock::Kind::PValues, PValueBlock(evidence, separator, request.labels, language),
                                 PValueDocument(evidence, request.labels, separator, language)});
    if (request.comparisons.Any()) {
        result.comparisons = RunComparisons(request.comparisons, evidence, request.labels, separator);
        result.blocks.push_back({ReportBlock::Kind::Comparisons, TextLines(result.comparisons.document),
                                 result.comparisons.document});
    }
    if (WantsSummary(request)) {
        result.figures = request.field.empty()
                             ? SummariseAnalysis(request.sample, request.layout, evidence.anova, evidence.alpha)
                             : SummariseFieldAnalysis(*evidence.field, request.field, evidence.alpha);
        // The letters of the summary follow the method of the comparisons.
        if (!result.comparisons.letters.empty()) {
            for (TreatmentMean& mean : result.figures->summary.means)
                mean.group = result.comparisons.letters[mean.treatment - 1];
            result.figures->summary.groupsBy = ComparisonMethodCaption(result.comparisons.set->method);
        }
        if (request.summaryBlock)
            result.blocks.push_back(
                {ReportBlock::Kind::Summary,
                 SummaryBlock(*result.figures, request.labels, evidence.alpha, separator, language),
                 SummaryDocument(*result.figures, request.labels, evidence.alpha, separator, language)});
    }
    return result;
}

} // namespace ls
