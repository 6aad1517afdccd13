#pragma once

// The blocks of a report that show the comparisons and contrasts: a
// document (the HTML page) whose text lines are the report's.

#include "core/comparisons/comparisons.h"
#include "core/text/document.h"

#include <string>
#include <vector>

namespace ls {

// labels[t - 1] names treatment t (its number when there are none);
// `letters` holds each treatment's letter groups under the same method (none
// for Dunnett's comparisons with a control).
Document ComparisonsDocument(const ComparisonSet& set, const MeansForComparison& in,
                             const std::vector<double>& displayMeans, const std::vector<std::string>& letters,
                             const std::vector<std::string>& labels, char separator,
                             Language language = Language::Spanish);
Document PolynomialDocument(const PolynomialAnalysis& poly, double alpha, const std::vector<std::string>& labels,
                            char separator, Language language = Language::Spanish);
Document ContrastsDocument(const ContrastSet& set, const MeansForComparison& in, char separator,
                           Language language = Language::Spanish);

// What the error variance leaves undefined: one sentence in place of the tables.
Document NoComparisonsDocument(Language language = Language::Spanish);

} // namespace ls
