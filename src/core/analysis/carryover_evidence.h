#pragma once

// The analysis of variance of a cross-over trial with first-order
// carry-over (linear_model/carryover.h): rows are periods, columns are
// subjects. Only the analysis of variance fits that model; the other tests
// and the randomization p-value are refused with the reason.

#include "core/analysis/evidence.h"
#include "core/parallel/progress.h"
#include "core/square/field.h"
#include "core/text/language.h"

#include <optional>
#include <string>
#include <vector>

namespace ls {

// Why the test cannot take the carry-over, in the language; none for the
// analysis of variance.
std::optional<std::string> CarryoverRefusal(TestKind test, Language language);
// Why the randomization p-value is not given with the carry-over.
std::string CarryoverRandomizationRefusal(Language language);

// Fits the carry-over model and writes its report: the type II table with
// the carry-over ("Efecto residual"), the lost plots' estimates, the
// least-squares means of the direct effects adjusted for carry-over and
// their Tukey–Kramer comparisons, the carry-over effects with their test,
// and the design's efficiencies (labels[t - 1] names treatment t). A design
// not balanced for carry-over adds `warning` (also a line of the report).
// Throws ModelRefused, with the reason in the language, for data or a
// design that cannot be fitted; Cancelled when `progress` asks to stop.
TestEvidence RunCarryoverTest(const std::vector<FieldSquare>& squares, Blocking periods,
                              const std::vector<std::string>& labels, double alpha, char decimalSeparator,
                              Language language, std::optional<std::string>& warning,
                              const Progress& progress = {});

} // namespace ls
