/*
 * Turns one analysis request into a result that holds the figures, the report blocks and any
 * reason for stopping early. Analyse first checks the comparison options, then lets RunTheTest
 * fill the evidence, and builds the blocks from that evidence. The helpers share the one
 * AnalysisResult: a helper that returns false has set its refusal, and Analyse then returns
 * without blocks. Lines and AsDocument read the finished result, an option error before a refusal
 * and a refusal before the blocks. Cancelled is not caught here, so a stop leaves Analyse as an
 * exception.
 */
#include "core/pipeline/analysis_pipeline.h"

#include "core/analysis/carryover_evidence.h"
#include "core/analysis/field_evidence.h"
#include "core/analysis/randomization.h"
#include "core/linear_model/linear_model.h"
#include "core/report/analysis_document.h"
#include "core/text/catalogue.h"
#include "core/text/text.h"

#include <iterator>
#include <utility>

namespace ls {

namespace {

void Begin(const AnalysisRequest& request, AnalysisStage stage)
{
    // The callback is optional, and calling an empty std::function would throw
    // std::bad_function_call.
    if (request.stageBegins)
        request.stageBegins(stage);
}

bool WantsPValues(const AnalysisRequest& request) { return request.pValues || request.pValueBlock; }

bool WantsSummary(const AnalysisRequest& request)
{
    // Asking for the block implies computing the figures it prints. Another test gets false here
    // whatever it asks for, so the summary code below can rely on analysis of variance evidence.
    return request.test == TestKind::Anova && (request.summary || request.summaryBlock);
}

// The squares a cross-over is fitted on: the field's, or the one whole
// square.
std::vector<FieldSquare> CrossoverSquares(const AnalysisRequest& request)
{
    // Field data win whenever they are present; the single square is wrapped as a list of one so
    // that both cases go through the same fit.
    if (!request.field.empty())
        return request.field;
    return {FieldSquare{request.sample, request.layout, {}}};
}

// The cross-over's analysis of variance with carry-over; false when it is
// refused (result.refusal says why).
bool RunCarryover(const AnalysisRequest& request, AnalysisResult& result)
{
    if (const auto refusal = CarryoverRefusal(request.test, request.language)) {
        result.refusal = *refusal;
        return false;
    }
    // Plain p-values pass when no randomization is asked for, but the p-value block is refused
    // either way. This comes before the stage is announced, so a refused cross-over costs no fit.
    if (request.pValueBlock || (request.pValues && request.randomization.run)) {
        result.refusal = CarryoverRandomizationRefusal(request.language);
        return false;
    }
    Begin(request, AnalysisStage::Fit);
    try {
        std::optional<std::string> warning;
        result.evidence = RunCarryoverTest(CrossoverSquares(request), request.blocking.rows, request.labels,
                                           request.alpha, request.decimalSeparator, request.language, warning,
                                           request.progress);
        if (warning)
            result.warnings.push_back(*warning);
    } catch (const ModelRefused& refused) {
        result.refusal = refused.In(request.language);
        return false;
    }
    return true;
}

// The test's evidence with the p-values asked for; false when field data
// cannot be fitted (result.refusal says why).
bool RunTheTest(const AnalysisRequest& request, AnalysisResult& result)
{
    if (request.carryover)
        return RunCarryover(request, result);
    // Field data are announced as Fit only for the analysis of variance; another test on the same
    // data is announced as Decision.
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
            result.refusal = refused.In(request.language);
            return false;
        }
    }
    if (WantsPValues(request)) {
        // The p-values are added to the evidence the test has just left in the result, so this
        // step cannot run before it.
        Begin(request, AnalysisStage::PValues);
        try {
            if (request.field.empty())
                AddPValues(result.evidence, request.sample, request.layout, request.cacheFolder, request.progress,
                           request.randomization);
            else
                AddFieldPValues(result.evidence, request.field, request.progress, request.randomization);
        } catch (const RandomizationTooCostly& tooCostly) {
            result.refusal = RandomizationCostMessage(tooCostly, request.language);
            // Kept as a number beside the message, so a caller can use the limit without parsing
            // translated text.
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
        // Comparing addresses finds the first block, which gets no empty line before it: blocks of
        // 3 and 2 lines give 6 lines. The loop must keep its reference, since a copy would never
        // have the address of the front block.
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
    // Copied before any early return, so a refused result still carries its labels, separator and
    // language.
    result.layout = request.layout;
    result.labels = request.labels;
    result.decimalSeparator = request.decimalSeparator;
    result.language = request.language;
    if (request.comparisons.Any()) {
        // With field data the first square's layout gives the number of treatments for the option
        // check.
        const int treatments = request.field.empty() ? request.layout.Size() : request.field.front().layout.Size();
        if (request.test != TestKind::Anova) {
            result.optionError = Say(request.language, "las comparaciones y los contrastes son del análisis de varianza");
            return result;
        }
        // The assignment is meant: an empty optional counts as false and the analysis goes on,
        // while a message stays in the result and ends it before any fitting.
        if ((result.optionError = CheckComparisonOptions(request.comparisons, request.labels, treatments, request.language)))
            return result;
    }
    if (!RunTheTest(request, result))
        return result;
    const TestEvidence& evidence = result.evidence;
    const char separator = request.decimalSeparator;
    const Language language = request.language;
    result.blocks.push_back({ReportBlock::Kind::Test, evidence.report,
                             TestReportDocument(evidence, separator, language, request.labels)});
    if (request.pValueBlock)
        result.blocks.push_back({ReportBlock::Kind::PValues, PValueBlock(evidence, separator, request.labels, language),
                                 PValueDocument(evidence, request.labels, separator, language)});
    if (request.comparisons.Any()) {
        // Runs before the summary, which takes its letters from this outcome.
        result.comparisons = RunComparisons(request.comparisons, evidence, request.labels, separator, language);
        result.blocks.push_back({ReportBlock::Kind::Comparisons, TextLines(result.comparisons.document),
                                 result.comparisons.document});
    }
    if (WantsSummary(request)) {
        // A cross-over is summarised from its least-squares fit even when it is one whole square,
        // so it is tested before the empty field. CrossoverSquares gives the same squares the fit
        // was made on.
        result.figures = request.carryover ? SummariseFieldAnalysis(*evidence.field, CrossoverSquares(request),
                                                                    evidence.alpha)
                         : request.field.empty()
                             ? SummariseAnalysis(request.sample, request.layout, evidence.anova, evidence.alpha)
                             : SummariseFieldAnalysis(*evidence.field, request.field, evidence.alpha);
        result.figures->summary.carryover = request.carryover;
        // The letters of the summary follow the method of the comparisons.
        if (!result.comparisons.letters.empty()) {
            // Treatments count from 1 and letters from 0, so treatment 3 takes letters[2]. Letters
            // exist only when RunComparisons has filled its set, which makes reading the method
            // below valid; Dunnett leaves them empty and the summary keeps its own groups.
            for (TreatmentMean& mean : result.figures->summary.means)
                mean.group = result.comparisons.letters[mean.treatment - 1];
            result.figures->summary.groupsBy = ComparisonMethodCaption(result.comparisons.set->method, language);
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
