#pragma once

#include "core/planning/planning.h"
#include "core/text/language.h"

#include <optional>
#include <string>
#include <vector>

namespace ls {

// What a planner asks: the squares' size and blocking, alpha, sigma, the
// effect, the target power, and optionally the number of squares they have
// in mind.
struct PlanRequest {
    PlanSettings settings; // settings.mostSquares is set by RunPlan
    PlanEffect effect;
    std::optional<int> squares;
    // The language of the report and of the CSV header.
    Language language = Language::Spanish;
};

struct PlanResult {
    Plan plan;
    // The smallest difference detectable with `inverseSquares` squares at
    // the target power: the squares asked for, else the smallest number
    // that reaches the target (else the last line's).
    int inverseSquares = 0;
    double smallestDifference = 0;
    // A Williams design: the share of the direct treatments' information it
    // keeps with carry-over fitted (WilliamsDirectEfficiency).
    std::optional<double> directEfficiency;
};

// Without squares asked for, the table runs up to the smallest number of
// squares that reaches the target, at least this many lines and at most
// kMostPlanLines (lines of PlanSquareStep squares each).
constexpr int kFewestPlanLines = 6;
constexpr int kMostPlanLines = 30;

// Throws std::invalid_argument as DesignPower does, and for squares asked
// for that a Williams design cannot take.
PlanResult RunPlan(const PlanRequest& request);

// The plan as a text report (UTF-8 lines, in the request's language).
std::vector<std::string> PlanReportLines(const PlanRequest& request, const PlanResult& result,
                                         char decimalSeparator);

// The two lines below the table: the smallest number of squares that
// reaches the target power, and the smallest difference detectable.
std::vector<std::string> PlanConclusionLines(const PlanRequest& request, const PlanResult& result,
                                             char decimalSeparator);

// A Williams plan's line on the direct treatments' efficiency; nothing for
// Latin squares.
std::optional<std::string> PlanEfficiencyLine(const PlanRequest& request, const PlanResult& result,
                                              char decimalSeparator);

// The table as CSV with a header: squares, treatment df, error df, lambda,
// critical F, power; full precision, '.' decimals. The header's names are
// the language's.
std::vector<std::string> PlanCsvLines(const PlanResult& result, Language language = Language::Spanish);

// "propias de cada cuadrado" or "comunes a los cuadrados".
const char* BlockingWords(Blocking blocking);
std::string BlockingWords(Blocking blocking, Language language);

} // namespace ls
