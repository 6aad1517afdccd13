#pragma once

// The comparisons and contrasts an analysis of variance is asked for, and
// what they give, from the fit's means and their covariance.

#include "core/analysis/evidence.h"
#include "core/comparisons/comparisons.h"
#include "core/text/document.h"

#include <optional>
#include <string>
#include <vector>

namespace ls {

struct ComparisonOptions {
    // The pairwise method (or Dunnett's comparisons with a control); none
    // keeps the report as it always reads, Tukey's table included.
    std::optional<ComparisonMethod> method;
    std::string control; // Dunnett: a treatment's label, or its number
    Alternative alternative = Alternative::TwoSided;
    bool polynomial = false;
    std::vector<std::string> contrasts; // "NAME: c1,c2,...", as the user wrote them
    ContrastAdjustment contrastAdjustment = ContrastAdjustment::None;

    bool Any() const { return method || polynomial || !contrasts.empty(); }
};

struct ComparisonOutcome {
    std::optional<ComparisonSet> set;
    std::vector<std::string> letters; // the method's letters, treatment t at t - 1 (pairwise methods)
    std::optional<PolynomialAnalysis> polynomial;
    std::optional<ContrastSet> contrasts;
    MeansForComparison means; // what they were computed from
    std::vector<double> displayMeans; // the means as the report shows them
    Document document;
};

// Why the options cannot be used with these treatments, in the language;
// none when they can. `treatments` is the number of treatments.
std::optional<std::string> CheckComparisonOptions(const ComparisonOptions& options,
                                                  const std::vector<std::string>& labels, int treatments,
                                                  Language language = Language::Spanish);

// The means, their covariance and the error of the analysis of variance in
// `evidence` (the classical table or the least-squares fit).
MeansForComparison MeansOfEvidence(const TestEvidence& evidence, std::vector<double>& displayMeans);

// Runs what the options ask for on the evidence of an analysis of variance
// whose options CheckComparisonOptions accepted.
ComparisonOutcome RunComparisons(const ComparisonOptions& options, const TestEvidence& evidence,
                                 const std::vector<std::string>& labels, char separator,
                                 Language language = Language::Spanish);

} // namespace ls
