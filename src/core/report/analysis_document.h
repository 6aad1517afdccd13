#pragma once

// An analysis's report as a document, for the HTML page: the test's report,
// the p-values and the summary with their tables as tables.

#include "core/analysis/evidence.h"
#include "core/summary/summary_report.h"
#include "core/text/document.h"
#include "core/text/language.h"

#include <string>
#include <vector>

namespace ls {

struct AnalysisDocumentParts {
    bool pValues = false;                // evidence has AddPValues' figures
    const PaperFigures* summary = nullptr; // the analysis of variance's summary, when shown
    std::vector<std::string> labels;     // labels[t - 1] names treatment t
    char decimalSeparator = '.';
    Language language = Language::Spanish;
};

Document AnalysisDocument(const TestEvidence& evidence, const AnalysisDocumentParts& parts);

// The parts one at a time: the test's report (the analysis of variance's
// table as a table) and the block "Valores p" (Tukey's comparisons as a
// table, the treatments named by labels[t - 1]).
// The least-squares blocks name the treatments by labels[t - 1].
Document TestReportDocument(const TestEvidence& evidence, char decimalSeparator,
                            Language language = Language::Spanish, const std::vector<std::string>& labels = {});
Document PValueDocument(const TestEvidence& evidence, const std::vector<std::string>& labels,
                        char decimalSeparator, Language language = Language::Spanish);

} // namespace ls
