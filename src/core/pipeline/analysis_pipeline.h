#pragma once

// One analysis from data to every block of its report: the test, the
// p-values, the summary, in the order a report shows them. The desktop
// program and the tool build an AnalysisRequest from what the user chose,
// call Analyse and render what comes back; neither assembles an analysis of
// its own. Something new in an analysis (an option, a block, a figure) is a
// field of the request and a block or a field of the result.

#include "core/analysis/evidence.h"
#include "core/pipeline/comparison_request.h"
#include "core/parallel/progress.h"
#include "core/square/field.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/summary/summary_report.h"
#include "core/text/document.h"
#include "core/text/language.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ls {

// The long parts of an analysis, in the order they run.
enum class AnalysisStage {
    Decision, // the test itself, with the randomization its decision may rest on
    Fit,      // instead of Decision: the least-squares fit of field data
    PValues,  // the randomization p-value
};

struct AnalysisRequest {
    // One whole square: its observations and the layout that came with them
    // (a table file means the cyclic one).
    LatinSquareSample sample;
    TreatmentLayout layout;
    // Lost plots or several squares, fitted by least squares; empty for one
    // whole square, whose sample and layout are above.
    std::vector<FieldSquare> field;
    // Field data: whether rows and columns are the same units in every square.
    FieldBlocking blocking;
    std::vector<std::string> labels; // labels[t - 1] names treatment t

    TestKind test = TestKind::Anova;
    // A cross-over trial (rows periods, columns subjects) fitted with the
    // first-order carry-over of each treatment into the next period
    // (linear_model/carryover.h), on the squares of `field` or the one
    // whole square above; blocking.rows says whether the periods are the
    // same in every square. Only the analysis of variance takes it, without
    // the randomization p-value.
    bool carryover = false;
    // The significance level: the only place it is given. The result's
    // evidence carries it to every block and renderer.
    double alpha = 0.05;

    // The exact, randomization and Tukey p-values; `pValueBlock` also shows
    // them below the report as "Valores p" (and so computes them).
    bool pValues = false;
    bool pValueBlock = false;
    // With the p-values: which randomization p-value (none, the default, or
    // a Monte Carlo estimate from a number of draws).
    RandomizationOptions randomization;
    // The analysis of variance's summary and residuals (for the residual
    // charts); `summaryBlock` also shows "Resumen" and "Diagnóstico" (and so
    // computes them). Other tests have none.
    bool summary = false;
    bool summaryBlock = false;

    // The analysis of variance's comparisons beyond today's Tukey table:
    // another method, contrasts, polynomial contrasts (none by default).
    ComparisonOptions comparisons;

    char decimalSeparator = '.';
    // The language of every block, refusal and option error.
    Language language = Language::Spanish;
    // Where the exact 4 x 4 tables of C and M are kept (built when missing).
    std::string cacheFolder;
    // How far the long parts have come, and a stop (Analyse then throws
    // Cancelled); `stageBegins` is told which part runs next, before it does.
    Progress progress;
    std::function<void(AnalysisStage)> stageBegins;
};

// One block of the report: its lines (the pane, the text file, the tool's
// output) and the same as a document (the HTML page).
struct ReportBlock {
    enum class Kind { Test, PValues, Comparisons, Summary };
    Kind kind = Kind::Test;
    ReportLines lines;
    Document document;
};

struct AnalysisResult {
    // Field data the least squares cannot fit, or a randomization above its
    // cost bound: why, in Spanish, and nothing else below. The fronts show it
    // as the report or refuse with it.
    std::optional<std::string> refusal;
    // A randomization refused for its cost: the most permutations that fit.
    std::optional<std::uint64_t> affordablePermutations;
    TestEvidence evidence; // the figures behind every block; its alpha is the request's
    // The analysis of variance's summary and diagnostics when asked for.
    std::optional<PaperFigures> figures;
    // The comparisons and contrasts asked for (none when not, or without an
    // error variance).
    ComparisonOutcome comparisons;
    // Options the data cannot serve (an unknown control, a contrast of the
    // wrong length, doses that are not numbers): why, in Spanish; nothing
    // was analysed.
    std::optional<std::string> optionError;
    // What the report also says and the user should hear of (a design not
    // balanced for carry-over), in the request's language.
    std::vector<std::string> warnings;
    std::vector<ReportBlock> blocks; // in the order the report shows them
    TreatmentLayout layout;
    std::vector<std::string> labels;
    char decimalSeparator = '.';
    Language language = Language::Spanish;

    bool Has(ReportBlock::Kind kind) const;
    // The report: the blocks' lines, one empty line between two blocks (the
    // refusal alone when refused), each made printable (PrintableLines).
    ReportLines Lines() const;
    // The report as a document for the HTML page: the blocks' documents.
    Document AsDocument() const;
};

// Runs the analysis the request asks for. Throws Cancelled when the
// request's progress asks it to stop.
AnalysisResult Analyse(const AnalysisRequest& request);

} // namespace ls
