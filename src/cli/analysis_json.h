#pragma once

#include "cli/cli.h"
#include "core/analysis/evidence.h"
#include "core/pipeline/comparison_request.h"
#include "core/summary/summary_report.h"
#include "core/text/report_lines.h"

#include <optional>
#include <string>
#include <vector>

namespace ls::cli {

// The machine-readable result of analyse: one JSON object (UTF-8) with the
// test, the square's layout and labels, the figures of the report, the
// p-values, the summary and diagnostics of the analysis of variance
// (`figures`, given for it alone) and the report lines themselves.
// Non-finite numbers are null.
std::string AnalysisJson(const TestEvidence& evidence, const TreatmentLayout& layout,
                         const std::vector<std::string>& labels, const ReportLines& report,
                         const std::vector<std::string>& warnings, const PaperFigures* figures = nullptr,
                         const ComparisonOutcome* comparisons = nullptr);

// Prints the JSON text, or writes it as UTF-8 to --output (a JSON file is
// UTF-8 whatever the report files use).
int EmitJson(const Context& context, const std::string& json, const std::optional<std::string>& output);

} // namespace ls::cli
