#pragma once

// The analysis of a cross-over trial laid out as Latin squares: rows are
// periods, columns are subjects, and what a treatment leaves behind in the
// next period (its first-order carry-over, or residual effect) is a term of
// the model,
//   observation = mean + square + period + subject (within its square)
//                 + direct treatment + carry-over of the previous period's treatment,
// with no carry-over in a square's first period and the carry-over effects
// summing to zero (Jones and Kenward, Design and Analysis of Cross-Over
// Trials, 3rd ed., 2014, section 4.2), fitted by least squares with the
// lost observations (drop-outs) left out.

#include "core/linear_model/linear_model.h"
#include "core/parallel/progress.h"
#include "core/square/field.h"

#include <stdexcept>
#include <vector>

namespace ls {

// Why the carry-over cannot be fitted in a design: its effects are aliased
// with the rest of the model, or they leave no error degree of freedom.
// The analysis says it in the report's language; what() is for the log.
struct CarryoverInestimable : std::runtime_error {
    enum class Reason { Aliased, NoErrorLeft };
    CarryoverInestimable(Reason why, int carryoverDf)
        : std::runtime_error(why == Reason::Aliased ? "carry-over aliased" : "no error degree of freedom left"),
          reason(why), df(carryoverDf)
    {
    }
    Reason reason;
    int df; // the carry-over's degrees of freedom in the design (n - 1 when estimable)
};

// Whether every ordered pair of different treatments follows one another
// (previous period, next period of one subject) equally often over the
// squares, and no treatment follows itself: first-order carry-over is then
// balanced (Williams 1949).
bool BalancedForCarryover(const std::vector<FieldSquare>& squares);

// Fits the model above (the rows of each square its periods, the columns
// its subjects; `periods` says whether the periods are the same in every
// square, as in one trial, or a square's own). The result is a LinearFit
// with carryover set: its sources Squares (several squares), Rows
// (periods), Columns (subjects), Treatments (direct, adjusted for the
// carry-over) and Carryover (adjusted for the direct treatments), each type
// II; its means are the least-squares means of the direct effects adjusted
// for carry-over (the carry-over effects, which sum to zero, averaged out);
// and carryoverEffects, efficiency and balanced are set. Throws ModelRefused
// for lost plots that leave the treatments inestimable or the error
// without a degree of freedom, CarryoverInestimable for a design that
// cannot carry the carry-over term, Cancelled when `progress` asks to stop.
LinearFit FitCarryoverModel(const std::vector<FieldSquare>& squares, Blocking periods,
                            const Progress& progress = {});

} // namespace ls
