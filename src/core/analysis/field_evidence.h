#pragma once

// The tests on field data that one whole square cannot hold: lost plots, or
// several squares. The analysis of variance by least squares and Bennett's
// test on the observed plots run; Zimmerman's, C and M need one complete
// square and refuse.

#include "core/analysis/evidence.h"
#include "core/parallel/progress.h"
#include "core/square/field.h"

#include <optional>
#include <string>
#include <vector>

namespace ls {

// Why the test cannot run on such data, in the language; none for the analysis of
// variance and Bennett's test.
std::optional<std::string> FieldRefusal(TestKind test, Language language = Language::Spanish);

// Runs the test and its report; the report of the analysis of variance says
// which sums are adjusted and how many plots were lost, and lists the lost
// plots' estimates, the least-squares means and their Tukey–Kramer
// comparisons (labels[t - 1] names treatment t). Throws ModelRefused for
// data that cannot be fitted; Cancelled when the fit is stopped through
// `progress`, which hears how far the fit has come.
TestEvidence RunFieldTest(TestKind test, const std::vector<FieldSquare>& squares, FieldBlocking blocking,
                          const std::vector<std::string>& labels, double alpha, char decimalSeparator,
                          const Progress& progress = {}, Language language = Language::Spanish);

// The randomization p-value within squares, as `options` asks (see
// AddPValues); throws RandomizationTooCostly above the cost bound.
void AddFieldPValues(TestEvidence& evidence, const std::vector<FieldSquare>& squares, const Progress& progress = {},
                     const RandomizationOptions& options = {});

} // namespace ls
