#pragma once

#include "core/linear_model/linear_model.h"
#include "core/square/field.h"
#include "core/square/layout.h"
#include "core/square/sample.h"
#include "core/statistics/anova.h"
#include "core/summary/diagnostics.h"
#include "core/summary/summary.h"
#include "core/text/document.h"
#include "core/text/language.h"
#include "core/text/report_lines.h"

#include <string>
#include <vector>

namespace ls {

// The summary and the checks of one analysis of variance.
struct PaperFigures {
    AnovaSummary summary;
    Diagnostics diagnostics;
};

// `anova` is ComputeAnova of the same sample and layout.
PaperFigures SummariseAnalysis(const LatinSquareSample& sample, const TreatmentLayout& layout,
                               const AnovaTable& anova, double alpha);
// Lost plots or several squares: `fit` is FitLinearModel of the squares.
PaperFigures SummariseFieldAnalysis(const LinearFit& fit, const std::vector<FieldSquare>& squares, double alpha);

// The blocks "Resumen" and "Diagnóstico" as a document, and as the lines
// of the report pane.
Document SummaryDocument(const PaperFigures& figures, const std::vector<std::string>& labels, double alpha,
                         char decimalSeparator, Language language = Language::Spanish);
// The blocks "Resumen" and "Diagnóstico", one after the other, without an
// empty line before the first. labels[t - 1] names treatment t (numbers
// when empty).
ReportLines SummaryBlock(const PaperFigures& figures, const std::vector<std::string>& labels, double alpha,
                         char decimalSeparator, Language language = Language::Spanish);

} // namespace ls
